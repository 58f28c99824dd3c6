// WalkList: the walk over an installed list that OPTION and ADD-IN share.
#pragma once

#include <cstddef>
#include <string_view>

#include "brimsel.h"
#include "shared/describe.h"
#include "shared/not_read.h"
#include "shared/parse_status.h"
#include "shared/trace.h"
#include "text/byte_scan.h"
#include "text/marked_list.h"

namespace brimsel {

// RESULT_INVALID for a list with a byte outside its set, naming the first such byte.
template <class List>
int OutsideList(std::string_view installed, std::string_view kindName, Trace* trace) noexcept {
    if (trace == nullptr) return RESULT_INVALID;
    return Verdict(trace, RESULT_INVALID, "the installed list holds ", ByteAt{installed, FirstOutside<List::kSet>(installed)},
                   ", outside the ", kindName, " list set");
}

// Walks the entries in the order SplitText gives, reading each into record by Read(record, text, marks or
// null), until stops(record) says an
// entry ends the walk; answer(record, position) then gives the result, once the bytes of the entries
// behind have been tested, so that a byte outside the set anywhere answers RESULT_INVALID first. When no
// entry stops the walk, none(requiredVersion) answers from the last entry's required version ("0" with
// no entries). Every parse sets each field but requiredName, which is cleared before it.
template <class List, auto Read, class Record, class Stops, class Answer, class None>
int WalkList(std::string_view installed, std::string_view kindName, Trace* trace, Record& record, Stops stops,
             Answer answer, None none) noexcept {
    std::string_view lastRequiredVersion = "0";
    std::size_t position = 0;
    List list(installed);
    typename List::Entry entry{};
    for (;;) {
        const ListStep step = list.Next(entry);
        if (step == ListStep::kEnd) break;
        if (step == ListStep::kOutside) return OutsideList<List>(installed, kindName, trace);
        ++position;
        record.requiredName = {};
        Note(trace, "parsing entry ", position, " ", Quoted{entry.text});
        if (const ParseStatus parsed = Read(record, entry.text, entry.marked ? &entry.marks : nullptr);
            parsed != ParseStatus::kRead)
            return NotRead(trace, parsed, position);
        Describe(trace, Whose{"entry ", position}, record);
        lastRequiredVersion = record.requiredVersion;
        if (!stops(record)) continue;
        if (!list.RestHoldsAll()) return OutsideList<List>(installed, kindName, trace);
        return answer(record, position);
    }
    Note(trace, "no entry matches");
    return none(lastRequiredVersion);
}

}  // namespace brimsel
