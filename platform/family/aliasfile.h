// The user name service's alias file (layout in <family/zkvunmg1.h>).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// AliasDecode: the alias held by the file's bytes; false for anything that
// is not exactly a well-formed alias file.
bool AliasDecode(const uint8_t* data, size_t size, std::string* alias);
// AliasEncode: the file's bytes for an alias of 1-128 bytes.
std::string AliasEncode(const std::string& alias);
// Reading and writing the file at a host path; the write goes through a
// temporary file renamed over the old one.
bool AliasFileRead(const std::string& path, std::string* alias);
bool AliasFileWrite(const std::string& path, const std::string& alias);
