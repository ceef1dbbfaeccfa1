#pragma once
// The engine never talks to the user directly: what the user must see goes to a notice sink
// (the desktop shows a message box, the command line prints to stderr, tests record it), and
// progress texts and pauses go to a progress sink. Texts are Windows-1252.

#include <string>
#include <string_view>
#include <vector>

namespace torvinel {

enum class NoticeKind { Warning, Information, Question };

class NoticeSink {
public:
    virtual ~NoticeSink() = default;
    virtual void notice(NoticeKind kind, std::string_view text) = 0;
};

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void progress(std::string_view text) = 0;
    // Asked to wait; a sink that paces its display waits here, others return at once.
    virtual void pause(int milliseconds) = 0;
};

// Keeps every notice; for tests and for callers that decide later what to show.
class RecordingNotices : public NoticeSink {
public:
    struct Entry {
        NoticeKind kind;
        std::string text;
    };
    void notice(NoticeKind kind, std::string_view text) override { entries.push_back({kind, std::string(text)}); }
    std::vector<Entry> entries;
};

// Keeps the progress texts and ignores pauses.
class RecordingProgress : public ProgressSink {
public:
    void progress(std::string_view text) override { texts.emplace_back(text); }
    void pause(int milliseconds) override { pausedMs += milliseconds; }
    std::vector<std::string> texts;
    long long pausedMs = 0;
};

}  // namespace torvinel
