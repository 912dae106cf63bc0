#include "cmdtree.h"

#include <cstdio>
#include <sstream>

#include "textsrc.h"

namespace vlxrc {
namespace {

constexpr uint32_t kNodesEnd = 21762;
constexpr uint16_t kMagic = 0x3333;
// Node counts per kind of the finished product's tree, printed beside ours.
constexpr int kFullCounts[kTreeKinds] = {385, 174, 104, 24, 198, 96, 119, 5, 26, 36, 2, 28, 4, 0, 0, 0, 0};
const char* const kKindNames[kTreeKinds] = {"sequence", "command", "action", "keymap", "menu", "text",
                                            "range", "number", "integer", "list", "rangelist", "file",
                                            "keyprompt", "collected", "message", "rangecallback",
                                            "rangeflagged"};
constexpr int kPayload[kTreeKinds] = {-1, -1, -1, -1, -1, 14, 6, 10, 16, 28, 6, 4, 12, -1, -1, -1, -1};

struct Ref {          // a node named before it is defined
  size_t at;
  std::string name;
  SourcePos pos;
};

struct Compiler {
  std::string file;
  CmdTree t;
  std::vector<Ref> refs;
  std::map<std::string, uint32_t> routineIndex;

  void W8(uint32_t v) { t.bytes.push_back(static_cast<uint8_t>(v)); }
  void W16(uint32_t v) {
    W8(v & 0xFF);
    W8(v >> 8 & 0xFF);
  }
  void W32(uint32_t v) {
    W16(v & 0xFFFF);
    W16(v >> 16);
  }

  static long Number(const std::string& s, const SourcePos& pos) {
    if (s.size() == 3 && s[0] == '\'' && s[2] == '\'') return static_cast<unsigned char>(s[1]);
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 0);
    if (s.empty() || *end) Fail(pos, "not a number: " + s);
    return v;
  }
  static uint16_t Word(const std::string& s, const SourcePos& pos) {
    const long v = Number(s, pos);
    if (v < -2 || v > 0xFFFF) Fail(pos, "out of range: " + s);
    return static_cast<uint16_t>(v);
  }
  uint32_t Routine(const std::string& name) {
    auto it = routineIndex.find(name);
    if (it != routineIndex.end()) return it->second;
    const uint32_t i = static_cast<uint32_t>(t.routines.size());
    t.routines.push_back(name);
    routineIndex[name] = i;
    return i;
  }
  void NodeWord(const std::string& s, const SourcePos& pos) {
    if (!s.empty() && (std::isdigit(static_cast<unsigned char>(s[0])))) {
      W16(Word(s, pos));
      return;
    }
    refs.push_back(Ref{t.bytes.size(), s, pos});
    W16(0);
  }
  // A callback or key entry: key=K (entries), node=N, routine=R.
  void Callback(const std::map<std::string, std::string>& o, const SourcePos& pos, const std::string* key) {
    uint8_t flags = 0;
    if (o.count("routine")) flags |= 0x08;
    if (o.count("node")) flags |= 0x04;
    if (flags == 0) Fail(pos, "an entry needs a node or a routine");
    for (const auto& kv : o)
      if (kv.first != "routine" && kv.first != "node") Fail(pos, "unknown field: " + kv.first);
    if (key) flags |= 0x02;
    W8(flags);
    if (key) W16(KeyWord(*key, pos));
    if (o.count("routine")) W32(Routine(o.at("routine")));
    if (o.count("node")) NodeWord(o.at("node"), pos);
  }
  static uint16_t KeyWord(const std::string& k, const SourcePos& pos) {
    if (k == "default") return 0xFFFF;
    if (k == "printable") return 0xFFFE;
    return Word(k, pos);
  }
};

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) {
    if (w[0] == '#') break;
    out.push_back(w);
  }
  return out;
}

// key=value words after the first `skip` words.
std::map<std::string, std::string> Options(const std::vector<std::string>& w, size_t skip, const SourcePos& pos,
                                           std::vector<std::string>* bare) {
  std::map<std::string, std::string> o;
  for (size_t i = skip; i < w.size(); ++i) {
    const size_t eq = w[i].find('=');
    if (eq == std::string::npos) {
      if (!bare) Fail(pos, "expected name=value: " + w[i]);
      bare->push_back(w[i]);
      continue;
    }
    const std::string k = w[i].substr(0, eq);
    if (o.count(k)) Fail(pos, "given twice: " + k);
    o[k] = w[i].substr(eq + 1);
  }
  return o;
}

}  // namespace

CmdTree CompileCmdTree(const std::string& text, const std::string& file) {
  Compiler c;
  c.file = file;
  c.t.named.assign(kTreeNamed, 0);
  c.W16(kMagic);
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  int kind = -1;                // of the open node
  size_t itemCountAt = 0;
  int items = 0;
  bool payloadDone = false, callbackDone = false, argsDone = false;
  std::string open;
  std::map<std::string, SourcePos> defined;

  auto closeNode = [&](const SourcePos& pos) {
    if (kind < 0) return;
    if (kind == 0 || kind == 1) {
      if (!argsDone) c.W16(0);
    } else if (kind == 3 || kind == 9) {
      if (kind == 9 && !callbackDone) Fail(pos, "list prompt " + open + " needs its callback before its keys");
      c.W8(0);
    } else if (kind == 4) {
      c.t.bytes[itemCountAt] = static_cast<uint8_t>(items);
      c.t.bytes[itemCountAt + 1] = static_cast<uint8_t>(items >> 8);
      if (items == 0) Fail(defined[open], "menu " + open + " has no items");
      c.W8(0);
    } else if (kPayload[kind] >= 0) {
      if (!payloadDone) for (int i = 0; i < kPayload[kind]; ++i) c.W8(0);
      if (!callbackDone) c.W8(0);
    }
    if (c.t.bytes.size() > kNodesEnd) Fail(pos, "the tree is larger than the image");
    kind = -1;
  };

  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const SourcePos pos{file, lineNo};
    const std::vector<std::string> w = Split(line);
    if (w.empty()) continue;
    const std::string& word = w[0];
    if (word == "node") {
      closeNode(pos);
      if (w.size() < 3) Fail(pos, "node NAME KIND [options]");
      open = w[1];
      if (defined.count(open)) Fail(pos, "node " + open + " defined twice (first at " + PosText(defined[open]) + ")");
      defined[open] = pos;
      kind = -1;
      for (int k = 0; k < kTreeKinds; ++k)
        if (w[2] == kKindNames[k]) kind = k;
      if (kind < 0 || kind > 12) Fail(pos, "not a node kind of the tree: " + w[2]);
      std::vector<std::string> bare;
      auto o = Options(w, 3, pos, &bare);
      bool discard = false;
      for (const auto& b : bare) {
        if (b == "discard" && kind <= 1) discard = true;
        else Fail(pos, "unknown word: " + b);
      }
      auto allowed = [&](const char* k, bool ok) {
        if (o.count(k) && !ok) Fail(pos, std::string(k) + " is not a field of a " + kKindNames[kind] + " node");
      };
      const bool prompt = kind >= 5 && kind <= 12, cmd = kind <= 1;
      allowed("text", prompt || kind == 4);
      allowed("line", prompt);
      allowed("column", prompt);
      allowed("width", prompt);
      allowed("fail", cmd);
      allowed("alt", cmd);
      allowed("event", cmd);
      for (const auto& kv : o)
        if (kv.first != "help" && kv.first != "routine" && kv.first != "link" && kv.first != "text" &&
            kv.first != "line" && kv.first != "column" && kv.first != "width" && kv.first != "fail" &&
            kv.first != "alt" && kv.first != "event")
          Fail(pos, "unknown field: " + kv.first);
      if (c.t.bytes.size() & 1) c.W8(0);  // nodes stay at even offsets
      c.t.nodes[open] = static_cast<uint16_t>(c.t.bytes.size());
      ++c.t.counts[kind];
      uint16_t flags = static_cast<uint16_t>(kind);
      if (o.count("help")) flags |= 0x2000;
      if (o.count("routine")) flags |= 0x8000;
      if (o.count("link")) flags |= 0x4000;
      if (o.count("text")) flags |= 0x0800;
      if (prompt && o.count("line")) flags |= 0x0200;
      if (prompt && o.count("column")) flags |= 0x0100;
      if (prompt && o.count("width")) flags |= 0x0080;
      if (cmd && o.count("fail")) flags |= 0x0800;
      if (cmd && o.count("alt")) flags |= 0x0200;
      if (cmd && o.count("event")) flags |= 0x0100;
      if (discard) flags |= 0x0040;
      c.W16(flags);
      if (o.count("help")) c.W16(Compiler::Word(o["help"], pos));
      if (o.count("routine")) c.W32(c.Routine(o["routine"]));
      if (o.count("link")) c.NodeWord(o["link"], pos);
      if (o.count("text")) c.W16(Compiler::Word(o["text"], pos));
      if (prompt) {
        if (o.count("line")) c.W8(Compiler::Word(o["line"], pos) & 0xFF);
        if (o.count("column")) c.W8(Compiler::Word(o["column"], pos) & 0xFF);
        if (o.count("width")) c.W16(Compiler::Word(o["width"], pos));
      }
      if (cmd) {
        if (o.count("fail")) c.NodeWord(o["fail"], pos);
        if (o.count("alt")) c.NodeWord(o["alt"], pos);
        if (o.count("event")) c.W16(Compiler::Word(o["event"], pos));
      }
      payloadDone = callbackDone = argsDone = false;
      items = 0;
      if (kind == 4) {
        itemCountAt = c.t.bytes.size();
        c.W16(0);
      }
    } else if (word == "args") {
      if (kind != 0 && kind != 1) Fail(pos, "args belong to sequence and command nodes");
      if (argsDone) Fail(pos, "args given twice");
      if (w.size() - 1 > 7) Fail(pos, "more than seven argument nodes");
      for (size_t i = 1; i < w.size(); ++i) c.NodeWord(w[i], pos);
      c.W16(0);
      argsDone = true;
    } else if (word == "item") {
      if (kind != 4) Fail(pos, "items belong to menu nodes");
      c.Callback(Options(w, 1, pos, nullptr), pos, nullptr);
      ++items;
    } else if (word == "bytes") {
      if (kind < 5 || kind > 12 || payloadDone || callbackDone) Fail(pos, "bytes belong to a prompt node, once, before its callback");
      // A payload routine (routine:NAME) fills a 4-byte field with its
      // index + 1, so that 0 stays "none".
      int count = 0;
      for (size_t i = 1; i < w.size(); ++i) count += w[i].rfind("routine:", 0) == 0 ? 4 : 1;
      if (count != kPayload[kind])
        Fail(pos, "a " + std::string(kKindNames[kind]) + " node has " + std::to_string(kPayload[kind]) + " bytes");
      for (size_t i = 1; i < w.size(); ++i) {
        if (w[i].rfind("routine:", 0) == 0) c.W32(c.Routine(w[i].substr(8)) + 1);
        else c.W8(Compiler::Word(w[i], pos) & 0xFF);
      }
      payloadDone = true;
    } else if (word == "callback") {
      if (kind < 5 || kind > 12 || callbackDone) Fail(pos, "callback belongs to a prompt node, once");
      if (!payloadDone) for (int i = 0; i < kPayload[kind]; ++i) c.W8(0);
      payloadDone = true;
      const auto o = Options(w, 1, pos, nullptr);
      if (o.empty()) c.W8(0);
      else c.Callback(o, pos, nullptr);
      callbackDone = true;
    } else if (word == "key") {
      if (kind != 3 && kind != 9) Fail(pos, "keys belong to key maps and list prompts");
      if (kind == 9 && !callbackDone) Fail(pos, "the list prompt's callback comes before its keys");
      std::vector<std::string> keys;
      const auto o = Options(w, 1, pos, &keys);
      if (keys.empty()) Fail(pos, "key KEYS... [node=N] [routine=R]");
      for (const auto& k : keys) {
        const size_t dash = k.find('-', 1);
        if (dash != std::string::npos && k[0] != '\'') {
          const uint16_t a = Compiler::Word(k.substr(0, dash), pos), b = Compiler::Word(k.substr(dash + 1), pos);
          if (b < a || b - a > 256) Fail(pos, "bad key range: " + k);
          for (uint32_t x = a; x <= b; ++x) c.Callback(o, pos, &(const std::string&)std::to_string(x));
        } else {
          c.Callback(o, pos, &k);
        }
      }
    } else if (word == "named") {
      if (w.size() != 3) Fail(pos, "named INDEX NODE");
      const long i = Compiler::Number(w[1], pos);
      if (i < 0 || i >= kTreeNamed) Fail(pos, "no such named node: " + w[1]);
      if (c.t.named[static_cast<size_t>(i)] || defined.count("#" + w[1])) Fail(pos, "named node " + w[1] + " given twice");
      defined["#" + w[1]] = pos;
      // Resolved at the end, like every other node reference.
      c.refs.push_back(Ref{static_cast<size_t>(-1) - static_cast<size_t>(i), w[2], pos});
    } else {
      Fail(pos, "unknown statement: " + word);
    }
  }
  closeNode(SourcePos{file, lineNo});
  for (const Ref& r : c.refs) {
    auto it = c.t.nodes.find(r.name);
    if (it == c.t.nodes.end()) Fail(r.pos, "no such node: " + r.name);
    const size_t namedIndex = static_cast<size_t>(-1) - r.at;
    if (namedIndex < static_cast<size_t>(kTreeNamed)) {
      c.t.named[namedIndex] = it->second;
    } else {
      c.t.bytes[r.at] = static_cast<uint8_t>(it->second);
      c.t.bytes[r.at + 1] = static_cast<uint8_t>(it->second >> 8);
    }
  }
  return c.t;
}

std::string CmdTreeToCpp(const CmdTree& t) {
  std::ostringstream o;
  o << "// Generated by vlxrc from the command tree source; do not edit.\n#include \"command.h\"\n\n";
  for (const auto& r : t.routines) o << "int " << r << "(const CmdCall&);\n";
  o << "\nnamespace {\nconst uint8_t kImage[" << t.bytes.size() << "] = {";
  for (size_t i = 0; i < t.bytes.size(); ++i) o << (i % 16 ? " " : "\n    ") << static_cast<int>(t.bytes[i]) << ",";
  o << "\n};\nconst uint16_t kNamed[" << kTreeNamed << "] = {";
  for (size_t i = 0; i < t.named.size(); ++i) o << (i % 16 ? " " : "\n    ") << t.named[i] << ",";
  o << "\n};\nconst CmdRoutine kRoutines[" << (t.routines.empty() ? 1 : t.routines.size()) << "] = {";
  for (const auto& r : t.routines) o << "\n    " << r << ",";
  if (t.routines.empty()) o << "nullptr";
  o << "\n};\nconst CmdTreeImage kTree = {kImage, sizeof kImage, kNamed, kRoutines, " << t.routines.size()
    << "};\n}  // namespace\n\nconst CmdTreeImage* CmdTreeBuiltIn() { return &kTree; }\n";
  return o.str();
}

std::string CmdTreeCounts(const CmdTree& t) {
  std::ostringstream o;
  char buf[80];
  for (int k = 0; k < kTreeKinds; ++k) {
    std::snprintf(buf, sizeof buf, "%2d %-14s %5d %5d\n", k, kKindNames[k], t.counts[k], kFullCounts[k]);
    o << buf;
  }
  return o.str();
}

}  // namespace vlxrc
