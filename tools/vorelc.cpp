// vorelc: the script compiler.
//   vorelc [--root DIR] SOURCE OUTPUT   compiles DIR/SOURCE (default DIR: the
//                                      current folder) with its includes and
//                                      writes the byte code to OUTPUT
//   vorelc --print-interface            prints the script interface

#include "tools/ScriptCompiler.h"

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

int usage()
{
    std::cerr << "usage: vorelc [--root DIR] SOURCE OUTPUT\n"
                 "       vorelc --print-interface\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    vorel::ScriptCompiler compiler(std::cerr);
    if (arguments.size() == 1 && arguments[0] == "--print-interface") {
        for (const std::string& declaration : compiler.interfaceDeclarations())
            std::cout << declaration << "\n";
        return 0;
    }
    std::string root = ".";
    if (arguments.size() == 4 && arguments[0] == "--root") {
        root = arguments[1];
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    if (arguments.size() != 2)
        return usage();
    std::vector<unsigned char> byteCode;
    if (!compiler.compile(root, arguments[0], byteCode))
        return 1;
    std::ofstream output(arguments[1], std::ios::binary | std::ios::trunc);
    output.write(reinterpret_cast<const char*>(byteCode.data()), static_cast<std::streamsize>(byteCode.size()));
    if (!output.flush()) {
        std::cerr << arguments[1] << ": error: could not write the byte code\n";
        return 1;
    }
    return 0;
}
