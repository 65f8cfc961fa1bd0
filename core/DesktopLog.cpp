#include "core/DesktopLog.h"

#include "data/IFileSystem.h"

#include <ostream>

// The file system registers itself here once it is set up; the log reads it,
// which is why it is defined with the log.
vorel::IFileSystem* fileSystem = nullptr;

namespace vorel {

void DesktopLog::log(const std::string& line)
{
    if (!fileSystem)
        return;
    const std::lock_guard guard(writeMutex);
    std::ostream* stream = fileSystem->getLogStream();
    if (!stream || stream->fail())
        return;
    *stream << line << '\n';
    stream->flush();
}

} // namespace vorel
