/*
 * Turns the bytes of the data file into a list of drivers, or refuses them with one line of text
 * that says where and why. DataFileParse walks the text line by line: a section line adds a
 * driver, and the key lines below it fill that driver until the next section. Values are checked
 * as they are read, but a missing Module or Databases shows only after the last line. The first
 * error ends the parse, and the list may already hold some drivers by then, so use it only when
 * the result is true.
 */
#include "datafile.h"

#include <cstdio>
#include <strings.h>

namespace {

// The result is a view into the caller's bytes. A '\r' is cut from the end only, which lets files
// with CR LF line ends parse like those with plain LF.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool Fail(std::string* error, size_t line, const char* why) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "Database manager data file, line %zu: %s", line, why);
  *error = buf;
  return false;
}

// Dots, slashes and colons fail, so the name later given to LoadLibrary carries no path or
// extension. The underscore passes too.
bool ModuleValid(std::string_view m) {
  if (m.empty() || m.size() > kDataFileMaxModule) return false;
  for (char c : m)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

}  // namespace

bool DataNameValid(std::string_view name) {
  if (name.empty() || name.size() > kDataFileMaxName) return false;
  for (char c : name) {
    // Taken as unsigned so that bytes from 0x80 up pass; as negative chars they would count as
    // less than a blank.
    auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u == 0x7F) return false;
  }
  return true;
}

bool DataFileParse(std::string_view bytes, std::vector<DataFileDriver>* drivers, std::string* error) {
  drivers->clear();
  if (bytes.size() > kDataFileMaxBytes) return Fail(error, 0, "the file is too large");
  DataFileDriver* current = nullptr;
  size_t lineNo = 0;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view raw = bytes.substr(pos, end - pos);
    // For a last line without '\n' this lands one past the end, which stops the loop.
    pos = end + 1;
    ++lineNo;
    if (raw.size() > kDataFileMaxLine) return Fail(error, lineNo, "the line is too long");
    if (raw.find('\0') != std::string_view::npos) return Fail(error, lineNo, "the line holds a zero byte");
    std::string_view line = Trim(raw);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']') return Fail(error, lineNo, "a section name lacks its ']'");
      std::string_view inner = Trim(line.substr(1, line.size() - 2));
      constexpr std::string_view kDriver = "Driver";
      // The length test must come first, as it makes inner[6] readable. "Driver SQLite" has a
      // blank there and yields "SQLite"; "DriverSQLite" is refused.
      if (inner.size() <= kDriver.size() || !EqualNoCase(inner.substr(0, kDriver.size()), kDriver) ||
          (inner[kDriver.size()] != ' ' && inner[kDriver.size()] != '\t'))
        return Fail(error, lineNo, "a section must be [Driver name]");
      std::string_view name = Trim(inner.substr(kDriver.size()));
      if (!DataNameValid(name)) return Fail(error, lineNo, "a driver name must be one word of at most 80 characters");
      for (const auto& d : *drivers)
        if (EqualNoCase(d.name, name)) return Fail(error, lineNo, "the driver is named twice");
      if (drivers->size() >= kDataFileMaxDrivers) return Fail(error, lineNo, "too many drivers");
      drivers->push_back(DataFileDriver{std::string(name), {}, {}, {}, kLoginNone});
      // push_back may move the elements, so the pointer is taken anew after each one.
      current = &drivers->back();
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return Fail(error, lineNo, "a line must be key=value");
    if (current == nullptr) return Fail(error, lineNo, "a key stands before any [Driver name] section");
    std::string_view key = Trim(line.substr(0, eq));
    // Only the first '=' splits the line; later ones belong to the value.
    std::string_view value = Trim(line.substr(eq + 1));
    if (EqualNoCase(key, "Module")) {
      if (!ModuleValid(value)) return Fail(error, lineNo, "a module name must be 1 to 8 letters or digits");
      current->module = value;
    } else if (EqualNoCase(key, "Description")) {
      if (value.size() > kDataFileMaxName) return Fail(error, lineNo, "the description is longer than 80 characters");
      current->description = value;
    } else if (EqualNoCase(key, "Databases")) {
      if (value.empty()) return Fail(error, lineNo, "the databases folder is empty");
      current->directory = value;
    } else if (EqualNoCase(key, "Login")) {
      if (EqualNoCase(value, "None")) current->login = kLoginNone;
      else if (EqualNoCase(value, "Password")) current->login = kLoginPassword;
      else if (EqualNoCase(value, "User")) current->login = kLoginUser;
      else return Fail(error, lineNo, "Login must be None, Password or User");
    } else {
      return Fail(error, lineNo, "unknown key");
    }
  }
  for (const auto& d : *drivers) {
    if (d.module.empty() || d.directory.empty()) {
      char buf[160];
      std::snprintf(buf, sizeof buf, "Database manager data file: driver %.80s lacks its Module or Databases",
                    d.name.c_str());
      *error = buf;
      return false;
    }
  }
  return true;
}
