/*
 * Writes each log line under a mutex to the file system's log stream, or to standard error when
 * that stream is missing or failed.
 */
#include "core/DesktopLog.h"

#include "data/IFileSystem.h"

#include <iostream>

namespace vorel {

void DesktopLog::log(const std::string& line)
{
    if (!fileSystem)
        return;
    const std::lock_guard guard(writeMutex);
    std::ostream* stream = fileSystem->getLogStream();
    if (!stream || stream->fail())
        stream = &std::cerr;
    *stream << line << '\n';
    stream->flush();
}

} // namespace vorel
