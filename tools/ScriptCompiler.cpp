#include "tools/ScriptCompiler.h"

#include "game/ScriptCallback.h"
#include "script/FileBinaryStream.h"
#include "script/ScriptInterface.h"
#include "script/ScriptRegistrar.h"
#include "tools/ArchiveBuilder.h"

#include <angelscript/scriptbuilder.h>

#include <map>
#include <optional>
#include <sstream>

using namespace AngelScript;

namespace vorel {

namespace {

// The file a diagnostic names: the section's path below root, as the user can open it.
std::string diagnosticFile(const std::filesystem::path& root, const std::string& section)
{
    return section.empty() ? section : (root / section).lexically_normal().generic_string();
}

void writeDiagnostic(const asSMessageInfo* message, void* parameter)
{
    const char* kind = "error";
    if (message->type == asMSGTYPE_WARNING)
        kind = "warning";
    else if (message->type == asMSGTYPE_INFORMATION)
        kind = "note";
    auto* diagnostics = static_cast<ScriptCompiler::Diagnostics*>(parameter);
    // A fault of the whole module (nothing in it) has no section: it is the compiled file's.
    if (!message->section || !*message->section) {
        diagnostics->out << diagnosticFile(diagnostics->root, diagnostics->section) << ": " << kind << ": "
                         << message->message << "\n";
        return;
    }
    diagnostics->out << diagnosticFile(diagnostics->root, message->section) << ":" << message->row << ":"
                     << message->col << ": " << kind << ": " << message->message << "\n";
}

struct Sources {
    std::filesystem::path root;
    asIScriptEngine* engine;
    std::map<std::string, std::string> texts;
};

// The line of the #include of name in text; 0 when there is none.
int includeLine(const std::string& text, const std::string& name)
{
    std::istringstream lines(text);
    int row = 1;
    for (std::string line; std::getline(lines, line); ++row) {
        if (line.find("#include") != std::string::npos && line.find("\"" + name + "\"") != std::string::npos)
            return row;
    }
    return 0;
}

// Adds root/section to the builder. A missing include is reported at its
// #include line in from.
int addSection(CScriptBuilder& builder, Sources& sources, const std::string& section, const std::string& from,
               const std::string& include)
{
    const std::filesystem::path path = sources.root / section;
    // Only a file is read: a named pipe or a device would never end.
    std::optional<std::string> code;
    try {
        code = readSourceFile(path);
    } catch (const ArchiveError&) {
    }
    if (!code) {
        const std::string text = "Could not open script file '" + section + "'";
        sources.engine->WriteMessage(from.c_str(), includeLine(sources.texts[from], include), 0, asMSGTYPE_ERROR,
                                     text.c_str());
        return -1;
    }
    const std::string& text = sources.texts[section] = std::move(*code);
    return builder.AddSectionFromMemory(section.c_str(), text.c_str(), static_cast<unsigned>(text.size()));
}

int includeSection(const char* include, const char* from, CScriptBuilder* builder, void* parameter)
{
    const std::string section =
        (std::filesystem::path(from).parent_path() / include).lexically_normal().generic_string();
    return addSection(*builder, *static_cast<Sources*>(parameter), section, from, include) < 0 ? -1 : 0;
}

} // namespace

ScriptCompiler::ScriptCompiler(std::ostream& diagnostics)
    : engine(asCreateScriptEngine()), diagnostics{diagnostics, {}, {}}
{
    engine->SetMessageCallback(asFUNCTION(writeDiagnostic), &this->diagnostics, asCALL_CDECL);
    // Nothing of a script runs while it is compiled.
    engine->SetEngineProperty(asEP_INIT_GLOBAL_VARS_AFTER_BUILD, 0);
    setUpScriptEngine(engine);
    ScriptRegistrar registrar(engine);
    registerScriptInterface(registrar);
    declarations = registrar.declarations();
    // The game's extension, as the script module's init callback registers it.
    ScriptRegistrar extension(engine, "extension-");
    registerGameExtension(extension);
    declarations.insert(declarations.end(), extension.declarations().begin(), extension.declarations().end());
}

ScriptCompiler::~ScriptCompiler()
{
    engine->ShutDownAndRelease();
}

bool ScriptCompiler::compile(const std::filesystem::path& root, const std::string& section,
                             std::vector<unsigned char>& byteCode)
{
    Sources sources{root, engine, {}};
    diagnostics.root = root;
    diagnostics.section = section;
    CScriptBuilder builder;
    builder.SetIncludeCallback(includeSection, &sources);
    builder.StartNewModule(engine, section.c_str());
    if (addSection(builder, sources, section, section, section) < 0 || builder.BuildModule() < 0) {
        engine->DiscardModule(section.c_str());
        return false;
    }
    asIScriptModule* module = engine->GetModule(section.c_str());
    FileBinaryStream stream(nullptr, 0);
    const bool saved = module->SaveByteCode(&stream, false) >= 0;
    engine->DiscardModule(section.c_str());
    if (!saved) {
        diagnostics.out << diagnosticFile(root, section) << ": error: could not save the byte code\n";
        return false;
    }
    byteCode = stream.data();
    return true;
}

} // namespace vorel
