#include "script.h"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "rcdata_labels.h"
#include "winconst.h"

namespace fs = std::filesystem;

namespace vlxrc {

namespace {

// ---------------------------------------------------------------------------
// Tokens
// ---------------------------------------------------------------------------

enum class Tok { Ident, Number, String, Punct, Include, Define, End };

struct Token {
  Tok kind = Tok::End;
  std::string text;   // identifier (as written), punctuation, or string bytes
  int64_t value = 0;  // numbers
  bool isLong = false;
  SourcePos pos;
};

// Splits one file into tokens. Comments are // to the end of the line and
// /* ... */; a '#' first on a line starts a directive.
class Lexer {
 public:
  Lexer(std::string path, std::string text) : path_(std::move(path)), text_(std::move(text)) {
    if (text_.size() >= 3 && text_.compare(0, 3, "\xEF\xBB\xBF") == 0) i_ = 3;
  }

  Token Next() {
    SkipSpace();
    Token t;
    t.pos = SourcePos{path_, line_};
    if (i_ >= text_.size()) { t.kind = Tok::End; return t; }
    const char c = text_[i_];
    if (c == '#') {
      if (!lineStart_) Fail(t.pos, "a directive must start its line");
      ++i_;
      const std::string word = ReadWord();
      if (word == "include") t.kind = Tok::Include;
      else if (word == "define") t.kind = Tok::Define;
      else Fail(t.pos, "unknown directive #" + word);
      lineStart_ = false;
      return t;
    }
    lineStart_ = false;
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      t.kind = Tok::Ident;
      t.text = ReadWord();
      return t;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      t.kind = Tok::Number;
      int base = 10;
      if (c == '0' && i_ + 1 < text_.size() && (text_[i_ + 1] == 'x' || text_[i_ + 1] == 'X')) {
        base = 16;
        i_ += 2;
      }
      uint64_t v = 0;
      int digits = 0;
      while (i_ < text_.size()) {
        const char d = text_[i_];
        int dv;
        if (d >= '0' && d <= '9') dv = d - '0';
        else if (base == 16 && d >= 'a' && d <= 'f') dv = d - 'a' + 10;
        else if (base == 16 && d >= 'A' && d <= 'F') dv = d - 'A' + 10;
        else break;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(dv);
        if (v > 0xFFFFFFFFull) Fail(t.pos, "number above 32 bits");
        ++digits;
        ++i_;
      }
      if (digits == 0) Fail(t.pos, "malformed number");
      if (i_ < text_.size() && (text_[i_] == 'L' || text_[i_] == 'l')) { t.isLong = true; ++i_; }
      if (i_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[i_])) || text_[i_] == '_'))
        Fail(t.pos, "malformed number");
      t.value = static_cast<int64_t>(v);
      return t;
    }
    if (c == '"') {
      t.kind = Tok::String;
      t.text = ParseQuoted(text_, i_, t.pos, /*allowNul=*/true);
      return t;
    }
    static const std::string kPunct = ",|+-~(){}";
    if (kPunct.find(c) != std::string::npos) {
      t.kind = Tok::Punct;
      t.text = std::string(1, c);
      ++i_;
      return t;
    }
    Fail(t.pos, std::string("unexpected character '") + (std::isprint(static_cast<unsigned char>(c)) ? std::string(1, c) : "?") + "'");
  }

 private:
  void SkipSpace() {
    while (i_ < text_.size()) {
      const char c = text_[i_];
      if (c == '\n') { ++line_; ++i_; lineStart_ = true; }
      else if (c == ' ' || c == '\t' || c == '\r' || c == '\f') ++i_;
      else if (c == '/' && i_ + 1 < text_.size() && text_[i_ + 1] == '/') {
        while (i_ < text_.size() && text_[i_] != '\n') ++i_;
      } else if (c == '/' && i_ + 1 < text_.size() && text_[i_ + 1] == '*') {
        const SourcePos start{path_, line_};
        i_ += 2;
        while (i_ + 1 < text_.size() && !(text_[i_] == '*' && text_[i_ + 1] == '/')) {
          if (text_[i_] == '\n') ++line_;
          ++i_;
        }
        if (i_ + 1 >= text_.size()) Fail(start, "comment has no end");
        i_ += 2;
      } else break;
    }
  }
  std::string ReadWord() {
    const size_t s = i_;
    while (i_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[i_])) || text_[i_] == '_')) ++i_;
    return text_.substr(s, i_ - s);
  }

  std::string path_;
  std::string text_;
  size_t i_ = 0;
  int line_ = 1;
  bool lineStart_ = true;
};

// Tokens of the script with its included files spliced in. An include names
// a file relative to the including file; a wildcard in its last part
// includes every match, in name order.
class TokenStream {
 public:
  TokenStream(std::vector<std::string>& readFiles) : readFiles_(readFiles) {}

  void PushFile(const std::string& path, const SourcePos& from) {
    std::error_code ec;
    const std::string canon = fs::weakly_canonical(fs::absolute(path), ec).string();
    for (const auto& f : stack_)
      if (f.canon == canon) Fail(from, "include cycle through " + path);
    std::string text = ReadFileOrFail(path, from);
    readFiles_.push_back(canon);
    stack_.push_back(Frame{canon, std::make_unique<Lexer>(path, std::move(text)), {}});
  }

  void PushText(const std::string& path, std::string text) {
    std::error_code ec;
    const std::string canon = fs::weakly_canonical(fs::absolute(path), ec).string();
    stack_.push_back(Frame{canon, std::make_unique<Lexer>(path, std::move(text)), {}});
  }

  const Token& Peek() {
    Fill();
    return ahead_;
  }
  Token Next() {
    Fill();
    have_ = false;
    return ahead_;
  }

 private:
  struct Frame {
    std::string canon;
    std::unique_ptr<Lexer> lexer;
    std::vector<std::string> pending;  // further files of a wildcard include
  };

  void Fill() {
    while (!have_) {
      if (stack_.empty()) {
        ahead_ = Token{};
        ahead_.pos = lastPos_;
        have_ = true;
        return;
      }
      Token t = stack_.back().lexer->Next();
      if (t.kind == Tok::End) {
        std::vector<std::string> pending = std::move(stack_.back().pending);
        stack_.pop_back();
        if (!pending.empty()) {
          const std::string next = pending.front();
          pending.erase(pending.begin());
          PushFile(next, pendingFrom_);
          stack_.back().pending = std::move(pending);
        }
        continue;
      }
      lastPos_ = t.pos;
      if (t.kind == Tok::Include) {
        Token name = stack_.back().lexer->Next();
        if (name.kind != Tok::String || name.pos.line != t.pos.line)
          Fail(t.pos, "#include needs a file name in double quotes");
        Include(name.text, t.pos);
        continue;
      }
      ahead_ = std::move(t);
      have_ = true;
    }
  }

  void Include(const std::string& name, const SourcePos& from) {
    fs::path p(name);
    if (p.is_relative()) p = fs::path(from.file).parent_path() / p;
    const std::string leaf = p.filename().string();
    std::vector<std::string> files;
    if (leaf.find_first_of("*?[") != std::string::npos) {
      std::error_code ec;
      const fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
      for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && fnmatch(leaf.c_str(), e.path().filename().c_str(), 0) == 0)
          files.push_back(e.path().string());
      if (ec) Fail(from, "cannot list " + dir.string());
      std::sort(files.begin(), files.end());
      // A wildcard never takes in the file that holds it.
      std::error_code ec2;
      const std::string self = fs::weakly_canonical(fs::absolute(from.file), ec2).string();
      files.erase(std::remove_if(files.begin(), files.end(),
                                 [&](const std::string& f) {
                                   std::error_code e3;
                                   return fs::weakly_canonical(fs::absolute(f), e3).string() == self;
                                 }),
                  files.end());
      if (files.empty()) return;
    } else {
      files.push_back(p.string());
    }
    pendingFrom_ = from;
    const std::string first = files.front();
    files.erase(files.begin());
    PushFile(first, from);
    stack_.back().pending = std::move(files);
  }

  std::vector<std::string>& readFiles_;
  std::vector<Frame> stack_;
  Token ahead_;
  bool have_ = false;
  SourcePos lastPos_;
  SourcePos pendingFrom_;
};

// ---------------------------------------------------------------------------
// Resources
// ---------------------------------------------------------------------------

struct Key {
  uint16_t id = 0;   // non-zero for a number
  std::string name;  // upper-case, for a name
  bool operator<(const Key& o) const {
    if ((id != 0) != (o.id != 0)) return id != 0;  // numbers first
    if (id != o.id) return id < o.id;
    return name < o.name;
  }
  std::string Show() const { return id ? std::to_string(id) : name; }
};

struct Resource {
  std::vector<uint8_t> data;
  SourcePos pos;
};

class Bytes {
 public:
  std::vector<uint8_t> v;
  void B(uint32_t x) { v.push_back(static_cast<uint8_t>(x)); }
  void W(uint32_t x) { B(x & 0xFF); B((x >> 8) & 0xFF); }
  void D(uint32_t x) { W(x & 0xFFFF); W(x >> 16); }
  void Str(const std::string& s) { v.insert(v.end(), s.begin(), s.end()); B(0); }
  void Raw(const std::string& s) { v.insert(v.end(), s.begin(), s.end()); }
};

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

uint16_t Rd16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8));
}
uint32_t Rd32(const std::string& s, size_t at) {
  return static_cast<uint32_t>(Rd16(s, at)) | (static_cast<uint32_t>(Rd16(s, at + 2)) << 16);
}

class Compiler {
 public:
  explicit Compiler(std::vector<std::string>& readFiles) : ts_(readFiles), readFiles_(readFiles) {}

  TokenStream& Stream() { return ts_; }

  std::vector<uint8_t> Run() {
    while (ts_.Peek().kind != Tok::End) Statement();
    FinishStrings();
    AssignImageIds();
    return Layout();
  }

 private:
  // --- token helpers ------------------------------------------------------
  bool IsPunct(const Token& t, const char* p) { return t.kind == Tok::Punct && t.text == p; }
  bool IsWord(const Token& t, const char* w) { return t.kind == Tok::Ident && Upper(t.text) == w; }
  void Expect(const char* p) {
    Token t = ts_.Next();
    if (!IsPunct(t, p)) Fail(t.pos, std::string("expected '") + p + "'" + Found(t));
  }
  bool Accept(const char* p) {
    if (IsPunct(ts_.Peek(), p)) { ts_.Next(); return true; }
    return false;
  }
  std::string Found(const Token& t) {
    switch (t.kind) {
      case Tok::End: return ", found the end of the script";
      case Tok::Ident: return ", found " + t.text;
      case Tok::Number: return ", found " + std::to_string(t.value);
      case Tok::String: return ", found a text";
      default: return ", found '" + t.text + "'";
    }
  }
  void ExpectBegin() {
    Token t = ts_.Next();
    if (!IsWord(t, "BEGIN") && !IsPunct(t, "{")) Fail(t.pos, "expected BEGIN" + Found(t));
  }
  bool AtEnd() {
    const Token& t = ts_.Peek();
    if (t.kind == Tok::End) Fail(t.pos, "missing END");
    return IsWord(t, "END") || IsPunct(t, "}");
  }
  std::string ExpectString() {
    Token t = ts_.Next();
    if (t.kind != Tok::String) Fail(t.pos, "expected a text in double quotes" + Found(t));
    return t.text;
  }
  std::string ExpectCString(const Token& at, const std::string& s) {
    if (s.find('\0') != std::string::npos) Fail(at.pos, "\\x00 would end this text early");
    return s;
  }

  // --- names and numbers --------------------------------------------------
  std::optional<int64_t> Lookup(const std::string& name) {
    auto d = defines_.find(name);
    if (d != defines_.end()) return d->second;
    if (auto b = BuiltinConstant(name)) return *b;
    return std::nullopt;
  }

  int64_t Primary() {
    Token t = ts_.Next();
    if (t.kind == Tok::Number) return t.value;
    if (IsPunct(t, "(")) {
      const int64_t v = Expr();
      Expect(")");
      return v;
    }
    if (IsPunct(t, "-")) return -Primary();
    if (IsPunct(t, "~")) return ~Primary() & 0xFFFFFFFFll;
    if (t.kind == Tok::Ident) {
      if (auto v = Lookup(t.text)) return *v;
      Fail(t.pos, "unknown name " + t.text);
    }
    Fail(t.pos, "expected a number" + Found(t));
  }
  int64_t Sum() {
    int64_t v = Primary();
    for (;;) {
      if (Accept("+")) v += Primary();
      else if (Accept("-")) v -= Primary();
      else return v;
    }
  }
  int64_t Expr() {
    int64_t v = Sum();
    while (Accept("|")) v = (v | Sum()) & 0xFFFFFFFFll;
    return v;
  }
  // A style: terms joined by '|', each setting bits, or clearing them when
  // written NOT term; applied in order on top of base.
  uint32_t Style(uint32_t base) {
    uint32_t v = base;
    do {
      if (IsWord(ts_.Peek(), "NOT")) {
        ts_.Next();
        v &= ~static_cast<uint32_t>(Primary());
      } else {
        v |= static_cast<uint32_t>(Sum());
      }
    } while (Accept("|"));
    return v;
  }
  int64_t Ranged(int64_t lo, int64_t hi, const char* what) {
    const SourcePos pos = ts_.Peek().pos;
    const int64_t v = Expr();
    if (v < lo || v > hi)
      Fail(pos, std::string(what) + " " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
                    std::to_string(hi));
    return v;
  }
  uint16_t Coord() { return static_cast<uint16_t>(Ranged(-32768, 32767, "coordinate")); }
  uint16_t Id16() { return static_cast<uint16_t>(Ranged(-32768, 65535, "id")); }

  // A resource name or type: a number (1..65535), a defined name, or a name.
  Key NameKey(const char* what) {
    Token t = ts_.Next();
    Key k;
    int64_t v;
    if (t.kind == Tok::Number) v = t.value;
    else if (t.kind == Tok::Ident) {
      auto d = Lookup(t.text);
      if (!d) { k.name = Upper(t.text); return k; }
      v = *d;
    } else Fail(t.pos, std::string("expected a ") + what + Found(t));
    if (v < 1 || v > 65535) Fail(t.pos, std::string(what) + " " + std::to_string(v) + " is outside 1..65535");
    k.id = static_cast<uint16_t>(v);
    return k;
  }

  // --- statements ---------------------------------------------------------
  void Statement() {
    const Token& t = ts_.Peek();
    if (t.kind == Tok::Define) { Define(); return; }
    if (IsWord(t, "STRINGTABLE")) { ts_.Next(); StringTable(); return; }
    const SourcePos pos = t.pos;
    const Key name = NameKey("resource name");
    const Token typeTok = ts_.Peek();
    const std::string type = typeTok.kind == Tok::Ident ? Upper(typeTok.text) : "";
    if (type == "MENU") { ts_.Next(); Add(Key{RT_MENU_ID, ""}, name, Menu(), pos); }
    else if (type == "ACCELERATORS") { ts_.Next(); Add(Key{RT_ACCEL_ID, ""}, name, Accelerators(), pos); }
    else if (type == "DIALOG") { ts_.Next(); Add(Key{RT_DIALOG_ID, ""}, name, Dialog(), pos); }
    else if (type == "RCDATA") { ts_.Next(); Add(Key{RT_RCDATA_ID, ""}, name, RawData(), pos); }
    else if (type == "BITMAP") { ts_.Next(); Add(Key{RT_BITMAP_ID, ""}, name, BitmapFile(), pos); }
    else if (type == "ICON") { ts_.Next(); ImageGroup(name, false, pos); }
    else if (type == "CURSOR") { ts_.Next(); ImageGroup(name, true, pos); }
    else if (type == "STRINGTABLE") Fail(typeTok.pos, "STRINGTABLE takes no name");
    else {
      const Key custom = NameKey("resource type");
      Add(custom, name, RawData(), pos);
    }
  }

  void Define() {
    const Token d = ts_.Next();
    Token name = ts_.Next();
    if (name.kind != Tok::Ident || name.pos.line != d.pos.line || name.pos.file != d.pos.file)
      Fail(d.pos, "#define needs a name");
    if (ts_.Peek().pos.line != d.pos.line || ts_.Peek().pos.file != d.pos.file)
      Fail(d.pos, "#define " + name.text + " needs a value");
    const int64_t v = Expr();
    auto old = defines_.find(name.text);
    if (BuiltinConstant(name.text)) Fail(d.pos, name.text + " is a predefined name");
    if (old != defines_.end() && old->second != v)
      Fail(d.pos, name.text + " is already defined as " + std::to_string(old->second));
    defines_[name.text] = v;
  }

  void Add(const Key& type, const Key& name, std::vector<uint8_t> data, const SourcePos& pos) {
    auto& byName = res_[type];
    auto old = byName.find(name);
    if (old != byName.end())
      Fail(pos, "resource " + name.Show() + " of type " + type.Show() + " is already defined at " +
                    PosText(old->second.pos));
    byName.emplace(name, Resource{std::move(data), pos});
  }

  // String tables: blocks of 16 texts, each a length byte and its bytes.
  void StringTable() {
    ExpectBegin();
    while (!AtEnd()) {
      const SourcePos pos = ts_.Peek().pos;
      const auto id = static_cast<uint16_t>(Ranged(0, 65535, "string id"));
      Accept(",");
      const Token st = ts_.Peek();
      std::string text = ExpectCString(st, ExpectString());
      if (text.size() > 255) Fail(pos, "string " + std::to_string(id) + " is longer than 255 bytes");
      auto old = strings_.find(id);
      if (old != strings_.end())
        Fail(pos, "string " + std::to_string(id) + " is already defined at " + PosText(old->second.second));
      strings_.emplace(id, std::make_pair(std::move(text), pos));
    }
    ts_.Next();
  }
  void FinishStrings() {
    std::map<uint16_t, std::vector<const std::pair<std::string, SourcePos>*>> blocks;
    for (const auto& [id, e] : strings_) {
      auto& b = blocks[static_cast<uint16_t>(id / 16 + 1)];
      b.resize(16, nullptr);
      b[id % 16] = &e;
    }
    for (const auto& [block, items] : blocks) {
      Bytes out;
      const SourcePos* pos = nullptr;
      for (const auto* e : items) {
        if (!e) { out.B(0); continue; }
        if (!pos) pos = &e->second;
        out.B(static_cast<uint32_t>(e->first.size()));
        out.Raw(e->first);
      }
      Add(Key{RT_STRING_ID, ""}, Key{block, ""}, std::move(out.v), *pos);
    }
  }

  // Menus: a header of two zero words, then items; a popup's items follow
  // it; the last item of every level carries MF_END.
  std::vector<uint8_t> Menu() {
    Bytes out;
    out.W(0);
    out.W(0);
    MenuItems(out);
    return out.v;
  }
  void MenuItems(Bytes& out) {
    const SourcePos beginPos = ts_.Peek().pos;
    ExpectBegin();
    size_t lastOption = 0;
    bool any = false;
    while (!AtEnd()) {
      Token t = ts_.Next();
      const std::string word = t.kind == Tok::Ident ? Upper(t.text) : "";
      if (word == "MENUITEM") {
        lastOption = out.v.size();
        any = true;
        if (IsWord(ts_.Peek(), "SEPARATOR")) {
          ts_.Next();
          out.W(0);
          out.W(0);
          out.B(0);
          continue;
        }
        const Token st = ts_.Peek();
        const std::string text = ExpectCString(st, ExpectString());
        Expect(",");
        const uint16_t id = Id16();
        const uint16_t flags = MenuFlags();
        out.W(flags);
        out.W(id);
        out.Str(text);
      } else if (word == "POPUP") {
        lastOption = out.v.size();
        any = true;
        const Token st = ts_.Peek();
        const std::string text = ExpectCString(st, ExpectString());
        const uint16_t flags = MenuFlags();
        out.W(flags | MF_POPUP_FLAG);
        out.Str(text);
        MenuItems(out);
      } else {
        Fail(t.pos, "expected MENUITEM or POPUP" + Found(t));
      }
    }
    ts_.Next();
    if (!any) Fail(beginPos, "a menu or popup needs at least one item");
    out.v[lastOption] = static_cast<uint8_t>(out.v[lastOption] | MF_END_FLAG);
  }
  uint16_t MenuFlags() {
    uint16_t flags = 0;
    for (;;) {
      const bool comma = IsPunct(ts_.Peek(), ",");
      if (comma) ts_.Next();
      const Token& t = ts_.Peek();
      const std::string w = t.kind == Tok::Ident ? Upper(t.text) : "";
      uint16_t f = 0;
      if (w == "GRAYED") f = 0x0001;
      else if (w == "INACTIVE") f = 0x0002;
      else if (w == "CHECKED") f = 0x0008;
      else if (w == "MENUBARBREAK") f = 0x0020;
      else if (w == "MENUBREAK") f = 0x0040;
      else if (w == "HELP") f = 0x4000;
      else {
        if (comma) Fail(t.pos, "expected a menu flag (GRAYED INACTIVE CHECKED MENUBARBREAK MENUBREAK HELP)" + Found(t));
        return flags;
      }
      ts_.Next();
      flags |= f;
    }
  }

  // Accelerator tables: 5-byte entries (flags, key, command); the last entry
  // has flag 0x80.
  std::vector<uint8_t> Accelerators() {
    const SourcePos beginPos = ts_.Peek().pos;
    ExpectBegin();
    Bytes out;
    size_t last = 0;
    bool any = false;
    while (!AtEnd()) {
      const Token ev = ts_.Peek();
      std::string keyText;
      int64_t key = 0;
      bool isText = false;
      if (ev.kind == Tok::String) {
        ts_.Next();
        keyText = ev.text;
        isText = true;
      } else {
        key = Ranged(0, 65535, "key");
      }
      Expect(",");
      const uint16_t id = Id16();
      uint8_t flags = 0;
      bool virt = false, ascii = false;
      while (Accept(",")) {
        const Token o = ts_.Next();
        const std::string w = o.kind == Tok::Ident ? Upper(o.text) : "";
        if (w == "VIRTKEY") { virt = true; flags |= 0x01; }
        else if (w == "ASCII") ascii = true;
        else if (w == "NOINVERT") flags |= 0x02;
        else if (w == "SHIFT") flags |= 0x04;
        else if (w == "CONTROL") flags |= 0x08;
        else if (w == "ALT") flags |= 0x10;
        else Fail(o.pos, "expected an accelerator option (ASCII VIRTKEY NOINVERT SHIFT CONTROL ALT)" + Found(o));
      }
      if (virt && ascii) Fail(ev.pos, "an accelerator is either ASCII or VIRTKEY");
      if (!virt && (flags & 0x0C)) Fail(ev.pos, "SHIFT and CONTROL need VIRTKEY");
      if (isText) {
        if (keyText.size() == 2 && keyText[0] == '^') {
          if (virt) Fail(ev.pos, "a ^ control key is ASCII, not VIRTKEY");
          const int c = std::toupper(static_cast<unsigned char>(keyText[1]));
          if (c < '@' || c > '_') Fail(ev.pos, "^ needs a letter or one of @[\\]^_");
          key = c - '@';
        } else if (keyText.size() == 1) {
          key = static_cast<uint8_t>(keyText[0]);
          if (virt) key = std::toupper(static_cast<int>(key));
        } else {
          Fail(ev.pos, "an accelerator key text is one character or ^ and a letter");
        }
      }
      last = out.v.size();
      any = true;
      out.B(flags);
      out.W(static_cast<uint32_t>(key));
      out.W(id);
    }
    ts_.Next();
    if (!any) Fail(beginPos, "an accelerator table needs at least one entry");
    out.v[last] |= 0x80;
    return out.v;
  }

  // Dialog templates of Windows 3.1.
  struct Control {
    uint16_t x, y, cx, cy, id;
    uint32_t style;
    int cls;            // 0x80-0x85, or -1 for a class name
    std::string className;
    bool textIsId = false;
    uint16_t textId = 0;
    std::string text;
  };

  void ControlText(Control& c) {
    const Token t = ts_.Peek();
    if (t.kind == Tok::String) {
      ts_.Next();
      c.text = ExpectCString(t, t.text);
    } else {
      c.textIsId = true;
      c.textId = Id16();
    }
  }
  void ControlRect(Control& c) {
    c.x = Coord(); Expect(",");
    c.y = Coord(); Expect(",");
    c.cx = Coord(); Expect(",");
    c.cy = Coord();
  }

  std::vector<uint8_t> Dialog() {
    Token at = ts_.Peek();
    const uint16_t x = Coord(); Expect(",");
    const uint16_t y = Coord(); Expect(",");
    const uint16_t cx = Coord(); Expect(",");
    const uint16_t cy = Coord();
    uint32_t style = WS_POPUP_ | WS_BORDER_ | WS_SYSMENU_;
    bool haveFont = false, haveCaption = false;
    uint16_t points = 0;
    std::string face, caption, className;
    Bytes menu;
    menu.B(0);
    for (;;) {
      const Token o = ts_.Peek();
      const std::string w = o.kind == Tok::Ident ? Upper(o.text) : "";
      if (w == "STYLE") { ts_.Next(); style = Style(0); }
      else if (w == "CAPTION") { ts_.Next(); const Token s = ts_.Peek(); caption = ExpectCString(s, ExpectString()); haveCaption = true; }
      else if (w == "FONT") {
        ts_.Next();
        points = static_cast<uint16_t>(Ranged(1, 32767, "point size"));
        Expect(",");
        const Token s = ts_.Peek();
        face = ExpectCString(s, ExpectString());
        haveFont = true;
      } else if (w == "CLASS") { ts_.Next(); const Token s = ts_.Peek(); className = ExpectCString(s, ExpectString()); }
      else if (w == "MENU") {
        ts_.Next();
        menu.v.clear();
        const Token m = ts_.Peek();
        if (m.kind == Tok::String) { ts_.Next(); menu.Str(ExpectCString(m, m.text)); }
        else {
          const Key k = NameKey("menu name");
          if (k.id) { menu.B(0xFF); menu.W(k.id); }
          else menu.Str(k.name);
        }
      } else break;
    }
    if (haveCaption) style |= WS_CAPTION_;
    if (haveFont) style |= DS_SETFONT_;
    std::vector<Control> controls;
    ExpectBegin();
    while (!AtEnd()) controls.push_back(DialogControl());
    ts_.Next();
    if (controls.size() > 255) Fail(at.pos, "a dialog holds at most 255 controls");

    Bytes out;
    out.D(style);
    out.B(static_cast<uint32_t>(controls.size()));
    out.W(x); out.W(y); out.W(cx); out.W(cy);
    out.Raw(std::string(menu.v.begin(), menu.v.end()));
    out.Str(className);
    out.Str(caption);
    if (style & DS_SETFONT_) {
      out.W(points);
      out.Str(face);
    }
    for (const auto& c : controls) {
      out.W(c.x); out.W(c.y); out.W(c.cx); out.W(c.cy); out.W(c.id);
      out.D(c.style);
      if (c.cls >= 0) out.B(static_cast<uint32_t>(c.cls));
      else out.Str(c.className);
      if (c.textIsId) { out.B(0xFF); out.W(c.textId); }
      else out.Str(c.text);
      out.B(0);  // no creation data
    }
    return out.v;
  }

  static int PredefinedClass(const std::string& upper) {
    static const char* const kNames[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
    for (int k = 0; k < 6; ++k)
      if (upper == kNames[k]) return 0x80 + k;
    return -1;
  }

  Control DialogControl() {
    const Token t = ts_.Next();
    const std::string w = t.kind == Tok::Ident ? Upper(t.text) : "";
    Control c{};
    const uint32_t child = WS_CHILD_ | WS_VISIBLE_;
    if (w == "CONTROL") {
      ControlText(c);
      Expect(",");
      c.id = Id16();
      Expect(",");
      const Token cl = ts_.Next();
      if (cl.kind == Tok::String) {
        c.className = ExpectCString(cl, cl.text);
        c.cls = PredefinedClass(Upper(c.className));
      } else if (cl.kind == Tok::Ident && PredefinedClass(Upper(cl.text)) >= 0) {
        c.cls = PredefinedClass(Upper(cl.text));
      } else {
        Fail(cl.pos, "expected a control class" + Found(cl));
      }
      Expect(",");
      c.style = Style(child);
      Expect(",");
      ControlRect(c);
      return c;
    }
    struct Kind { const char* word; int cls; uint32_t style; bool hasText; };
    static const Kind kKinds[] = {
        {"LTEXT", 0x82, SS_LEFT_ | WS_GROUP_, true},
        {"RTEXT", 0x82, SS_RIGHT_ | WS_GROUP_, true},
        {"CTEXT", 0x82, SS_CENTER_ | WS_GROUP_, true},
        {"PUSHBUTTON", 0x80, BS_PUSHBUTTON_ | WS_TABSTOP_, true},
        {"DEFPUSHBUTTON", 0x80, BS_DEFPUSHBUTTON_ | WS_TABSTOP_, true},
        {"CHECKBOX", 0x80, BS_CHECKBOX_ | WS_TABSTOP_, true},
        {"AUTOCHECKBOX", 0x80, BS_AUTOCHECKBOX_ | WS_TABSTOP_, true},
        {"RADIOBUTTON", 0x80, BS_RADIOBUTTON_, true},
        {"AUTORADIOBUTTON", 0x80, BS_AUTORADIOBUTTON_, true},
        {"GROUPBOX", 0x80, BS_GROUPBOX_, true},
        {"EDITTEXT", 0x81, ES_LEFT_ | WS_BORDER_ | WS_TABSTOP_, false},
        {"LISTBOX", 0x83, LBS_NOTIFY_ | WS_BORDER_ | WS_VSCROLL_, false},
        {"COMBOBOX", 0x85, CBS_SIMPLE_ | WS_TABSTOP_, false},
        {"SCROLLBAR", 0x84, SBS_HORZ_, false},
        {"ICON", 0x82, SS_ICON_, true},
    };
    for (const auto& k : kKinds) {
      if (w != k.word) continue;
      c.cls = k.cls;
      if (k.hasText) {
        ControlText(c);
        Expect(",");
      }
      c.id = Id16();
      Expect(",");
      if (w == "ICON") {
        // ICON text, id, x, y [, cx, cy [, style]]: the size comes from the icon.
        c.x = Coord(); Expect(",");
        c.y = Coord();
        c.cx = c.cy = 0;
        if (Accept(",")) {
          c.cx = Coord(); Expect(",");
          c.cy = Coord();
        }
      } else {
        ControlRect(c);
      }
      c.style = child | k.style;
      if (Accept(",")) c.style = Style(c.style);
      return c;
    }
    Fail(t.pos, "expected a control (CONTROL LTEXT RTEXT CTEXT PUSHBUTTON DEFPUSHBUTTON CHECKBOX AUTOCHECKBOX "
                "RADIOBUTTON AUTORADIOBUTTON GROUPBOX EDITTEXT LISTBOX COMBOBOX SCROLLBAR ICON)" + Found(t));
  }

  // RCDATA and custom types: bytes as listed.
  std::vector<uint8_t> RawData() {
    ExpectBegin();
    Bytes out;
    DataLabels labels;
    while (!AtEnd()) {
      const Token t = ts_.Peek();
      const std::string w = t.kind == Tok::Ident ? Upper(t.text) : "";
      if (t.kind == Tok::String) { ts_.Next(); out.Raw(t.text); }
      else if (w == "LABEL") { ts_.Next(); labels.Define(ExpectName(), t.pos, out.v.size()); }
      else if (w == "OFFSET") {
        ts_.Next();
        const std::string name = ExpectName();
        const uint32_t bits = Accept("|") ? static_cast<uint32_t>(Ranged(0, 65535, "offset bits")) : 0;
        labels.Use(name, t.pos, out.v.size(), bits);
        out.W(0);
      } else if (w == "AT") {
        ts_.Next();
        const int64_t at = Ranged(0, 65535, "offset");
        if (static_cast<size_t>(at) < out.v.size())
          Fail(t.pos, "AT " + std::to_string(at) + " lies behind the " + std::to_string(out.v.size()) +
                          " bytes already written");
        out.v.resize(static_cast<size_t>(at), 0);
      } else if (w == "ZEROS") { ts_.Next(); out.v.resize(out.v.size() + static_cast<size_t>(Ranged(0, 65535, "count")), 0); }
      else if (w == "BYTE") { ts_.Next(); out.B(static_cast<uint32_t>(Ranged(-128, 255, "byte"))); }
      else if (w == "WORD") { ts_.Next(); out.W(static_cast<uint32_t>(Ranged(-32768, 65535, "word"))); }
      else if (w == "DWORD") { ts_.Next(); out.D(static_cast<uint32_t>(Ranged(-2147483648ll, 4294967295ll, "dword"))); }
      else if (w == "FILE") {
        ts_.Next();
        const Token f = ts_.Peek();
        out.Raw(ReadData(f, ExpectString()));
      } else {
        const bool isLong = t.kind == Tok::Number && t.isLong;
        if (isLong) out.D(static_cast<uint32_t>(Ranged(-2147483648ll, 4294967295ll, "dword")));
        else out.W(static_cast<uint32_t>(Ranged(-32768, 65535, "word")));
      }
      Accept(",");
    }
    ts_.Next();
    labels.Resolve(out.v);
    return out.v;
  }
  std::string ExpectName() {
    Token t = ts_.Next();
    if (t.kind != Tok::Ident) Fail(t.pos, "expected a label name" + Found(t));
    return t.text;
  }
  std::string DataPath(const Token& at, const std::string& name) {
    fs::path p(name);
    if (p.is_relative()) p = fs::path(at.pos.file).parent_path() / p;
    return p.string();
  }
  std::string ReadData(const Token& at, const std::string& name) {
    const std::string path = DataPath(at, name);
    std::string data = ReadFileOrFail(path, at.pos);
    std::error_code ec;
    readFiles_.push_back(fs::weakly_canonical(fs::absolute(path), ec).string());
    return data;
  }

  // A bitmap file without its 14-byte file header: the DIB itself.
  std::vector<uint8_t> BitmapFile() {
    const Token f = ts_.Peek();
    const std::string name = ExpectString();
    const std::string data = ReadData(f, name);
    if (data.size() < 14 + 12 || data[0] != 'B' || data[1] != 'M') Fail(f.pos, name + " is not a bitmap file");
    const uint32_t hdr = Rd32(data, 14);
    if (hdr != 12 && hdr != 40) Fail(f.pos, name + ": only bitmaps with a 12- or 40-byte header are supported");
    if (data.size() < 14 + hdr) Fail(f.pos, name + " is cut short");
    return std::vector<uint8_t>(data.begin() + 14, data.end());
  }

  // Icons and cursors: every image of the file becomes an RT_ICON or
  // RT_CURSOR resource numbered later; the group resource lists them.
  struct PendingGroup {
    Key name;
    bool cursor;
    SourcePos pos;
    std::vector<std::vector<uint8_t>> images;  // resource data per image
    std::vector<std::vector<uint8_t>> entries;  // group entry without its id
  };
  void ImageGroup(const Key& name, bool cursor, const SourcePos& pos) {
    const Token f = ts_.Peek();
    const std::string file = ExpectString();
    const std::string data = ReadData(f, file);
    const char* what = cursor ? "cursor" : "icon";
    if (data.size() < 6 || Rd16(data, 0) != 0 || Rd16(data, 2) != (cursor ? 2 : 1))
      Fail(f.pos, file + " is not an " + std::string(cursor ? "cursor" : "icon") + " file");
    const uint16_t count = Rd16(data, 4);
    if (count == 0) Fail(f.pos, file + " holds no image");
    if (data.size() < 6 + 16ull * count) Fail(f.pos, file + " is cut short");
    PendingGroup g{name, cursor, pos, {}, {}};
    for (uint16_t k = 0; k < count; ++k) {
      const size_t e = 6 + 16ull * k;
      const uint8_t width = static_cast<uint8_t>(data[e]);
      const uint8_t height = static_cast<uint8_t>(data[e + 1]);
      const uint8_t colors = static_cast<uint8_t>(data[e + 2]);
      const uint16_t a = Rd16(data, e + 4), b = Rd16(data, e + 6);
      const uint32_t size = Rd32(data, e + 8), offset = Rd32(data, e + 12);
      if (offset > data.size() || size > data.size() - offset || size < 40)
        Fail(f.pos, file + ": " + what + " image " + std::to_string(k + 1) + " lies outside the file");
      const std::string image = data.substr(offset, size);
      const uint16_t planes = Rd16(image, 12), bits = Rd16(image, 14);
      Bytes img, ent;
      if (cursor) {
        img.W(a);  // hot spot x
        img.W(b);  // hot spot y
        img.Raw(image);
        ent.W(width ? width : 256);
        ent.W(2u * (height ? height : 256u));  // image and mask
        ent.W(planes);
        ent.W(bits);
        ent.D(static_cast<uint32_t>(img.v.size()));
      } else {
        img.Raw(image);
        ent.B(width);
        ent.B(height);
        ent.B(colors);
        ent.B(0);
        ent.W(a ? a : planes);
        ent.W(b ? b : bits);
        ent.D(size);
      }
      g.images.push_back(std::move(img.v));
      g.entries.push_back(std::move(ent.v));
    }
    // The group's name must be free now, before any image is numbered.
    const Key type{static_cast<uint16_t>(cursor ? RT_GROUP_CURSOR_ID : RT_GROUP_ICON_ID), ""};
    Add(type, name, {}, pos);
    groups_.push_back(std::move(g));
  }
  // Icon and cursor images share one count in the order of the script, so
  // an image's number names it alone whichever kind it is.
  void AssignImageIds() {
    uint16_t n = 1;
    const Key iconType{static_cast<uint16_t>(RT_ICON_ID), ""}, cursorType{static_cast<uint16_t>(RT_CURSOR_ID), ""};
    for (auto& g : groups_) {
      const Key imageType = g.cursor ? cursorType : iconType;
      const Key groupType{static_cast<uint16_t>(g.cursor ? RT_GROUP_CURSOR_ID : RT_GROUP_ICON_ID), ""};
      Bytes dir;
      dir.W(0);
      dir.W(g.cursor ? 2 : 1);
      dir.W(static_cast<uint32_t>(g.images.size()));
      for (size_t k = 0; k < g.images.size(); ++k) {
        while (n != 0 && (res_[iconType].count(Key{n, ""}) || res_[cursorType].count(Key{n, ""}))) ++n;
        if (n == 0) Fail(g.pos, "no free number left for an image");
        res_[imageType].emplace(Key{n, ""}, Resource{std::move(g.images[k]), g.pos});
        dir.Raw(std::string(g.entries[k].begin(), g.entries[k].end()));
        dir.W(n);
        ++n;
      }
      res_[groupType][g.name].data = std::move(dir.v);
    }
  }

  std::vector<uint8_t> Layout() {
    struct Flat { const Key* type; const Key* name; const Resource* r; };
    std::vector<Flat> all;
    for (const auto& [type, byName] : res_)
      for (const auto& [name, r] : byName) all.push_back(Flat{&type, &name, &r});
    if (all.size() > 65535) Fail(SourcePos{"script", 0}, "more than 65,535 resources");
    Bytes out;
    out.Raw(std::string(kBlobMagic, 4));
    out.W(kBlobVersion);
    out.W(static_cast<uint32_t>(all.size()));
    const size_t table = out.v.size();
    out.v.resize(table + kBlobEntry * all.size(), 0);
    auto set32 = [&](size_t at, uint32_t v) {
      for (int k = 0; k < 4; ++k) out.v[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
    };
    for (size_t k = 0; k < all.size(); ++k) {
      const size_t e = table + kBlobEntry * k;
      out.v[e] = static_cast<uint8_t>(all[k].type->id);
      out.v[e + 1] = static_cast<uint8_t>(all[k].type->id >> 8);
      out.v[e + 2] = static_cast<uint8_t>(all[k].name->id);
      out.v[e + 3] = static_cast<uint8_t>(all[k].name->id >> 8);
      if (!all[k].type->id) { set32(e + 4, static_cast<uint32_t>(out.v.size())); out.Str(all[k].type->name); }
      if (!all[k].name->id) { set32(e + 8, static_cast<uint32_t>(out.v.size())); out.Str(all[k].name->name); }
    }
    for (size_t k = 0; k < all.size(); ++k) {
      while (out.v.size() % 4) out.B(0);
      const size_t e = table + kBlobEntry * k;
      set32(e + 12, static_cast<uint32_t>(out.v.size()));
      set32(e + 16, static_cast<uint32_t>(all[k].r->data.size()));
      out.v.insert(out.v.end(), all[k].r->data.begin(), all[k].r->data.end());
    }
    if (out.v.size() > 0xFFFFFFFFull) Fail(SourcePos{"script", 0}, "resources exceed 4 GB");
    return out.v;
  }

  TokenStream ts_;
  std::vector<std::string>& readFiles_;
  std::map<std::string, int64_t> defines_;
  std::map<Key, std::map<Key, Resource>> res_;
  std::map<uint16_t, std::pair<std::string, SourcePos>> strings_;
  std::vector<PendingGroup> groups_;
};

}  // namespace

std::vector<uint8_t> CompileScriptFile(const std::string& path, std::vector<std::string>& readFiles) {
  Compiler c(readFiles);
  c.Stream().PushFile(path, SourcePos{path, 0});
  return c.Run();
}

std::vector<uint8_t> CompileScriptText(const std::string& path, const std::string& text,
                                       std::vector<std::string>& readFiles) {
  Compiler c(readFiles);
  c.Stream().PushText(path, text);
  return c.Run();
}

std::string BlobToCpp(const std::vector<uint8_t>& blob) {
  static const char kHex[] = "0123456789abcdef";
  std::string out =
      "// Generated by vlxrc from a resource script. Do not edit.\n"
      "extern \"C\" __attribute__((visibility(\"protected\"))) const unsigned char winlayer_resources[] = {\n";
  for (size_t k = 0; k < blob.size(); ++k) {
    if (k % 16 == 0) out += "  ";
    out += "0x";
    out += kHex[blob[k] >> 4];
    out += kHex[blob[k] & 15];
    out += ',';
    out += (k % 16 == 15 || k + 1 == blob.size()) ? '\n' : ' ';
  }
  out +=
      "};\n"
      "extern \"C\" __attribute__((visibility(\"protected\"))) const unsigned int winlayer_resources_size =\n"
      "    sizeof(winlayer_resources);\n";
  return out;
}

}  // namespace vlxrc
