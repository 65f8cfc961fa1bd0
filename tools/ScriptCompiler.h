#pragma once
// Compiles AngelScript sources, with their #include files, against the
// engine's script interface and the game's extension into byte code that
// keeps its debug information.

#include <angelscript.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace vorel {

class ScriptCompiler {
public:
    // Errors, warnings and notes go to diagnostics as "FILE:LINE:COLUMN:
    // kind: text", FILE being the section's path joined to the root; one about
    // the whole module, as "FILE: kind: text" naming the compiled file.
    explicit ScriptCompiler(std::ostream& diagnostics);
    ~ScriptCompiler();
    ScriptCompiler(const ScriptCompiler&) = delete;
    ScriptCompiler& operator=(const ScriptCompiler&) = delete;

    // Compiles root/section. Sections are named by their path relative to
    // root; an include is looked up beside the file that includes it.
    // False when a file is missing or the script does not compile.
    bool compile(const std::filesystem::path& root, const std::string& section, std::vector<unsigned char>& byteCode);

    // The registered interface, one "kind<TAB>owner<TAB>declaration" a line.
    const std::vector<std::string>& interfaceDeclarations() const { return declarations; }

    // Where diagnostics go, the root their sections are relative to and the
    // section being compiled.
    struct Diagnostics {
        std::ostream& out;
        std::filesystem::path root;
        std::string section;
    };

private:
    AngelScript::asIScriptEngine* engine;
    std::vector<std::string> declarations;
    Diagnostics diagnostics;
};

} // namespace vorel
