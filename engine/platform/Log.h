#pragma once
// Log: the platform log. Lines go to one sink; the default writes
// "<L>/<tag>: <message>" to standard error, tests put their own sink in.

#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { DEBUG, INFO, WARN, ERROR };

using LogSink =
    std::function<void(LogLevel level, const std::string& tag, const std::string& message)>;

// Formats like printf and hands the line to the sink. A null tag or format is
// taken as empty. May be called from the sink itself.
void platformLog(LogLevel level, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Replaces the sink; an empty function restores the default. Custom sinks get
// every level; the minimum level only filters the default sink.
void setLogSink(LogSink sink);

// Lowest level the default sink writes (INFO unless changed).
void setLogMinimumLevel(LogLevel level);
LogLevel logMinimumLevel();

// The one-letter form used in log lines: D, I, W, E.
char logLevelLetter(LogLevel level);

// Writes text to standard error as it stands, for the engine's own
// "cubetumble: <area>: ..." lines, which do not take the log's form. Plain stdio
// rather than std::cerr keeps the stream library (and its locales) out of the page.
void writeStandardError(std::string_view text);

}  // namespace eng
