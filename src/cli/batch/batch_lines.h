// BatchLines: the answer to each line of a batch, written to a sink: a stream for one job, a block's output for many.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/batch/batch.h"
#include "cli/batch/batch_output.h"
#include "cli/io/input_report.h"
#include "cli/io/line_reader.h"
#include "entry/judge.h"
#include "report/catalogue/batch_line.h"

namespace brimsel::cli {

// Sink: Pending() text to append to; PlainAnswer(result), FlushIfFull() and Flush(), false once a write
// failed; Report(message) for standard error, once Flush() has said true; WriteJson(number, call, result)
// for an answer of a long line.
template <class Sink>
class BatchLines final : public LineHandler {
public:
    BatchLines(Sink& sink, const BatchOptions& options) : sink_(sink), options_(options) {}

    // Inlined where the reader knows the handler's type: a line costs about as much as a call.
    [[gnu::always_inline]] bool OnLine(char* line, std::size_t size, std::uint64_t number,
                                       const LineTabs& tabs) override {
        BatchCall call;
        if (const LineFault fault = ReadBatchLine(line, size, tabs, call); fault.why != nullptr)
            return Refuse(number, fault);
        const int result = JudgeTexts(std::string_view(call.candidate, call.candidateSize),
                                      std::string_view(call.installed, call.installedSize), call.kind, nullptr);
        if (!options_.json) return sink_.PlainAnswer(result);
        if (size < Output::kBlock) {
            AppendJsonAnswer(sink_.Pending(), number, call, result);
            return sink_.FlushIfFull();
        }
        return sink_.WriteJson(number, call, result);
    }

    bool RefusesBegun(const char* begun, std::size_t size, std::uint64_t number) override {
        const LineFault fault = ScreenBatchBytes(begun, size);
        if (fault.why == nullptr) return false;
        // A failed write shows at the next line, which stops the run.
        Refuse(number, fault);
        return true;
    }

    bool OnTooLong(std::uint64_t number, std::size_t limit, bool isCall) override {
        const std::string why = LineTooLongWords(limit);
        if (isCall && number != refused_) AppendRefusal(sink_.Pending(), options_.json, number, kLineTooLong, why);
        if (!sink_.Flush()) return false;
        sink_.Report(LineReport(options_.inputName, number, why));
        tooLong_ = true;
        return true;
    }

    void OnWideEncoding(const char* encoding) override {
        if (sink_.Flush()) sink_.Report(WideEncodingReport(options_.inputName, encoding));
    }

    bool OnIdle() override { return sink_.Flush(); }

    bool malformed() const noexcept { return refused_ != 0 || tooLong_; }

private:
    // One answer for the line, and the report after it, so that a shared terminal keeps the order.
    bool Refuse(std::uint64_t number, const LineFault& fault) {
        const std::string why = LineFaultWords(fault);
        AppendRefusal(sink_.Pending(), options_.json, number, kMalformedLine, why);
        refused_ = number;
        if (!sink_.Flush()) return false;
        sink_.Report(LineReport(options_.inputName, number, why));
        return true;
    }

    Sink& sink_;
    const BatchOptions& options_;
    std::uint64_t refused_ = 0;  // the last line refused
    bool tooLong_ = false;
};

}  // namespace brimsel::cli
