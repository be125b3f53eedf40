// A file of the program that reaches files past the host layer.
#include <cstdio>
#include <fstream>
void Save() { std::FILE* out = std::fopen("member", "wb"); }
void Tell() { fputs("done\n", stderr); }
// Formatting into memory and libzip's own calls are no file streams.
int Format(char* text, zip_t* zip) { return std::snprintf(text, 8, "%d", 1) + zip_fread(zip_fopen_index(zip, 0, 0), text, 8); }
