#pragma once
// The command line's sinks: notices and progress texts go to stderr as UTF-8; nothing waits
// unless pacing is asked for. Each line goes out in one write.

#include <chrono>
#include <iostream>
#include <thread>

#include "state/sinks.h"
#include "state/text.h"

namespace torvinel::gm {

class StderrNotices : public NoticeSink {
public:
    void notice(NoticeKind, std::string_view text) override { std::cerr << toUtf8(text) + '\n'; }
};

class StderrProgress : public ProgressSink {
public:
    explicit StderrProgress(bool pace = false) : pace_(pace) {}
    void progress(std::string_view text) override { std::cerr << toUtf8(text) + '\n'; }
    void pause(int milliseconds) override {
        if (pace_) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

private:
    bool pace_;
};

}  // namespace torvinel::gm
