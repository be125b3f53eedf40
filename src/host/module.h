#pragma once
// Loading a module (a shared library) of the program at run time.

#include <string>

namespace host {

/// The path of the running program's file, from the system rather than from argv[0]; empty when
/// the system does not say.
std::string ProgramPath();

/// Loads the module at Path and returns the address of its function Symbol; null with Error set
/// when the module cannot be loaded ("cannot load PATH: REASON") or has no such function (Error
/// empty). A loaded module stays loaded until the program ends.
void* LoadModuleFunction(const std::string& path, const char* symbol, std::string& error);

}  // namespace host
