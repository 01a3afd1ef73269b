/*
 * Formats printf-style messages and passes them to one process-wide sink, or to standard error
 * when none is set. platformLog builds the text first, then picks the sink; sink and minimum level
 * share the object state() returns.
 */
#include "platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace eng {

namespace {

struct LogState {
    LogSink sink;  // empty means the default sink
    LogLevel minimumLevel = LogLevel::INFO;
};

LogState& state() {
    // Built on the first call, so logging also works while other files' static objects are being
    // constructed.
    static LogState s;
    return s;
}

void writeToStderr(LogLevel level, const std::string& tag, const std::string& message) {
    if (level < state().minimumLevel) return;
    std::fprintf(stderr, "cubetumble: %c/%s: %s\n", logLevelLetter(level), tag.c_str(),
                 message.c_str());
}

std::string formatMessage(const char* format, va_list args) {
    va_list measure;
    // vsnprintf uses up the list it is given, so measuring takes a copy and args stays fresh for
    // the second pass.
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    // The extra byte is the terminator, written over the string's own: "%d" with 42 measures 2, so
    // 3 is passed.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

}  // namespace

char logLevelLetter(LogLevel level) {
    switch (level) {
        case LogLevel::DEBUG: return 'D';
        case LogLevel::INFO: return 'I';
        case LogLevel::WARN: return 'W';
        case LogLevel::ERROR: return 'E';
    }
    return '?';
}

// Written by length, so text needs no terminator.
void writeStandardError(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

void platformLog(LogLevel level, const char* tag, const char* format, ...) {
    std::string message;
    if (format) {
        va_list args;
        va_start(args, format);
        message = formatMessage(format, args);
        va_end(args);
    }
    // A copy, so a sink that replaces the sink while it runs does not destroy itself.
    LogSink sink = state().sink;
    if (sink) {
        sink(level, tag ? tag : "", message);
    } else {
        writeToStderr(level, tag ? tag : "", message);
    }
}

void setLogSink(LogSink sink) { state().sink = std::move(sink); }

void setLogMinimumLevel(LogLevel level) { state().minimumLevel = level; }

LogLevel logMinimumLevel() { return state().minimumLevel; }

}  // namespace eng
