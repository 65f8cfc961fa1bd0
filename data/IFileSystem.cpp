/*
 * The process-wide file system; it stays null until one registers itself.
 */
#include "data/IFileSystem.h"

vorel::IFileSystem* fileSystem = nullptr;
