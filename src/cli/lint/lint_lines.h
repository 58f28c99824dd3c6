// LintLines: the findings of each line of a catalogue, handed to a sink: a stream for one job, a block for many.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/io/input_report.h"
#include "cli/io/line_reader.h"
#include "cli/lint/lint.h"
#include "report/catalogue/batch_line.h"
#include "report/lint/lint_call.h"
#include "report/lint/finding_writer.h"
#include "report/lint/lint_finding.h"

namespace brimsel::cli {

// The inputs by index: as --json names them, and as the plain form shows them on a terminal.
struct LintNames {
    std::vector<std::string> files;
    std::vector<std::string> shown;
};

// Whether any finding was written, and any error among them.
struct LintTally {
    bool found = false;
    bool malformed = false;

    void Count(const report::Finding& finding) noexcept {
        found = true;
        if (finding.severity == report::Severity::kError) malformed = true;
    }

    void Count(const report::FindingWriter& writer) noexcept {
        found = found || writer.found();
        malformed = malformed || writer.malformed();
    }
};

// A finding in the form asked for, on one line of out (two with a note).
inline void AppendFinding(std::string& out, const LintOptions& options, const LintNames& names, std::size_t file,
                          const report::Finding& finding) {
    if (options.json)
        report::AppendJsonFinding(out, names.files[file], finding);
    else
        report::AppendPlainFinding(out, names.shown[file], finding);
}

// The file's name as the form asked for names it.
inline std::string_view FindingFileName(const LintOptions& options, const LintNames& names, std::size_t file) noexcept {
    return options.json ? names.files[file] : names.shown[file];
}

// Sink: Writer() is where a line's findings are written, and Line(release) ends the line, with the release its
// candidate makes, if any, to be filed in the history in the order of the lines; it returns false once a write
// failed. Flush() likewise.
template <class Sink>
class LintLines final : public LineHandler {
public:
    LintLines(Sink& sink, const LintOptions& options, std::size_t file) : sink_(sink), options_(options), file_(file) {}

    bool OnLine(char* line, std::size_t size, std::uint64_t number, const LineTabs& tabs) override {
        return Whole([&] { return Lint(line, size, number, tabs); });
    }

    bool RefusesBegun(const char* begun, std::size_t size, std::uint64_t number) override {
        if (options_.kind != nullptr) return false;
        const report::LineFault fault = report::ScreenBatchBytes(begun, size);
        if (fault.why == nullptr) return false;
        One(report::Unreadable(number, fault));
        return true;
    }

    bool OnTooLong(std::uint64_t number, std::size_t limit, bool) override {
        return One(report::LineError(number, limit, report::Hazard::kLineTooLong, LineTooLongWords(limit)));
    }

    void OnWideEncoding(const char* encoding) override {
        One(report::LineError(1, 0, report::Hazard::kWideEncoding, WideEncodingWords(encoding)));
    }

    bool OnIdle() override { return sink_.Flush(); }

private:
    bool Lint(char* line, std::size_t size, std::uint64_t number, const LineTabs& tabs) {
        report::FindingWriter& writer = sink_.Writer();
        if (options_.kind != nullptr) {
            std::size_t zeroAt = 0;
            if (!calls_.KindLine(*options_.kind, line, size, number, file_, writer, release_, zeroAt))
                writer.Write(report::ZeroByteError(number, zeroAt));
        } else if (const report::LineFault fault = calls_.Line(line, size, tabs, number, file_, writer, release_);
                   fault.why != nullptr) {
            writer.Write(report::Unreadable(number, fault));
        }
        return sink_.Line(release_);
    }

    bool One(const report::Finding& finding) {
        return Whole([&] {
            sink_.Writer().Write(finding);
            const std::optional<report::MetRelease> none;
            return sink_.Line(none);
        });
    }

    // A line's findings written whole, or, when memory runs out on the way, none of them: those written stand
    // in the order found, not yet in their columns', and the last may be cut short.
    template <class Write>
    bool Whole(Write write) {
#if __cpp_exceptions
        try {
            return write();
        } catch (...) {
            sink_.Writer().DropLine();
            throw;
        }
#else
        return write();
#endif
    }

    Sink& sink_;
    const LintOptions& options_;
    std::size_t file_;
    report::CallLinter calls_;
    std::optional<report::MetRelease> release_;
};

}  // namespace brimsel::cli
