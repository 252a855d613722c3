#include "plot/mini_xml.h"

#include <cstddef>

namespace coax::testing {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view document) : text_(document) {}

  XmlElement document() {
    checkUtf8();
    if (startsWith("<?xml")) skipPast("?>");
    skipMisc();
    XmlElement root = element();
    skipMisc();
    if (position_ != text_.size()) fail("content after the root element");
    return root;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw XmlError(what + " at byte " + std::to_string(position_));
  }

  bool startsWith(std::string_view prefix) const {
    return text_.substr(position_).starts_with(prefix);
  }
  bool atEnd() const { return position_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[position_]; }

  void expect(char c) {
    if (peek() != c) fail(std::string("expected '") + c + "'");
    ++position_;
  }

  void skipPast(std::string_view end) {
    const std::size_t found = text_.find(end, position_);
    if (found == std::string_view::npos) fail("unterminated construct");
    position_ = found + end.size();
  }

  void skipSpace() {
    while (peek() == ' ' || peek() == '\n' || peek() == '\t' || peek() == '\r') ++position_;
  }

  void skipMisc() {
    for (;;) {
      skipSpace();
      if (!startsWith("<!--")) return;
      skipPast("-->");
    }
  }

  static bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
  }
  static bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
  }

  std::string name() {
    if (!isNameStart(peek())) fail("expected a name");
    const std::size_t start = position_;
    while (isNameChar(peek())) ++position_;
    return std::string(text_.substr(start, position_ - start));
  }

  std::string reference() {
    const std::size_t end = text_.find(';', position_);
    if (end == std::string_view::npos) fail("unterminated entity reference");
    const std::string_view entity = text_.substr(position_ + 1, end - position_ - 1);
    position_ = end + 1;
    if (entity == "amp") return "&";
    if (entity == "lt") return "<";
    if (entity == "gt") return ">";
    if (entity == "quot") return "\"";
    if (entity == "apos") return "'";
    if (entity.size() > 1 && entity[0] == '#') return "?";  // a character reference
    fail("unknown entity &" + std::string(entity) + ";");
  }

  std::string attributeValue() {
    const char quote = peek();
    if (quote != '"' && quote != '\'') fail("attribute value not quoted");
    ++position_;
    std::string value;
    while (peek() != quote) {
      if (atEnd() || peek() == '<') fail("bad attribute value");
      if (peek() == '&') {
        value += reference();
      } else {
        value.push_back(text_[position_++]);
      }
    }
    ++position_;
    return value;
  }

  void attributes(XmlElement& element) {
    for (;;) {
      const std::size_t before = position_;
      skipSpace();
      if (peek() == '>' || peek() == '/') return;
      if (position_ == before) fail("attributes not separated by white space");
      const std::string key = name();
      skipSpace();
      expect('=');
      skipSpace();
      if (!element.attributes.emplace(key, attributeValue()).second)
        fail("attribute " + key + " twice");
    }
  }

  void content(XmlElement& element) {
    for (;;) {
      if (atEnd()) fail("element " + element.name + " not closed");
      if (startsWith("</")) return;
      if (startsWith("<!--")) {
        skipPast("-->");
      } else if (startsWith("<![CDATA[")) {
        const std::size_t start = position_ + 9;
        skipPast("]]>");
        element.text += std::string(text_.substr(start, position_ - 3 - start));
      } else if (peek() == '<') {
        element.children.push_back(this->element());
      } else if (peek() == '&') {
        element.text += reference();
      } else {
        if (startsWith("]]>")) fail("]]> in character data");
        element.text.push_back(text_[position_++]);
      }
    }
  }

  XmlElement element() {
    expect('<');
    XmlElement result;
    result.name = name();
    attributes(result);
    if (startsWith("/>")) {
      position_ += 2;
      return result;
    }
    expect('>');
    content(result);
    position_ += 2;
    if (name() != result.name) fail("end tag does not match <" + result.name + ">");
    skipSpace();
    expect('>');
    return result;
  }

  void checkUtf8() const {
    for (std::size_t k = 0; k < text_.size();) {
      const auto lead = static_cast<unsigned char>(text_[k]);
      std::size_t length = 1;
      if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
      } else if (lead >= 0xE0) {
        length = 3;
      } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
      } else if (lead >= 0x80 || (lead < 0x20 && lead != '\n' && lead != '\r' && lead != '\t')) {
        throw XmlError("byte " + std::to_string(k) + " is not allowed here");
      }
      for (std::size_t c = 1; c < length; ++c) {
        if (k + c >= text_.size() || (static_cast<unsigned char>(text_[k + c]) & 0xC0) != 0x80) {
          throw XmlError("invalid UTF-8 at byte " + std::to_string(k));
        }
      }
      k += length;
    }
  }

  std::string_view text_;
  std::size_t position_ = 0;
};

void collect(const XmlElement& element, std::string_view name,
             std::vector<const XmlElement*>& found) {
  for (const XmlElement& child : element.children) {
    if (child.name == name) found.push_back(&child);
    collect(child, name, found);
  }
}

const XmlElement* findId(const XmlElement& element, std::string_view id) {
  for (const XmlElement& child : element.children) {
    const auto it = child.attributes.find("id");
    if (it != child.attributes.end() && it->second == id) return &child;
    if (const XmlElement* deeper = findId(child, id)) return deeper;
  }
  return nullptr;
}

}  // namespace

std::vector<const XmlElement*> XmlElement::descendants(std::string_view elementName) const {
  std::vector<const XmlElement*> found;
  collect(*this, elementName, found);
  return found;
}

const XmlElement& XmlElement::byId(std::string_view id) const {
  const XmlElement* found = findId(*this, id);
  if (found == nullptr) throw XmlError("no element with id " + std::string(id));
  return *found;
}

std::string XmlElement::allText() const {
  std::string all = text;
  for (const XmlElement& child : children) all += child.allText();
  return all;
}

XmlElement parseXml(std::string_view document) { return Reader(document).document(); }

}  // namespace coax::testing
