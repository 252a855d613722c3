#include "plot/xml_tree.h"

#include <algorithm>
#include <cstddef>
#include <pugixml.hpp>
#include <set>

namespace coax::testing {
namespace {

// pugixml reads the structure (tags, attributes, comments, CDATA) but is no
// well-formedness checker: it keeps a bare "&", an unknown entity, a doubled
// attribute, text beside the root element and bytes that are not UTF-8 as it
// finds them. Those are the faults a writer makes by forgetting to escape or
// to encode, so they are checked here, on the document read with its
// references as written. Line ends and white space stay as written too.
constexpr unsigned asWritten = pugi::parse_cdata | pugi::parse_ws_pcdata | pugi::parse_fragment;
constexpr unsigned resolved = asWritten | pugi::parse_escapes;

void load(pugi::xml_document& into, std::string_view document, unsigned options) {
  const pugi::xml_parse_result result =
      into.load_buffer(document.data(), document.size(), options, pugi::encoding_utf8);
  if (!result) {
    throw XmlError(std::string(result.description()) + " at byte " + std::to_string(result.offset));
  }
}

void checkUtf8(std::string_view text) {
  for (std::size_t k = 0; k < text.size();) {
    const auto lead = static_cast<unsigned char>(text[k]);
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
      if (k + c >= text.size() || (static_cast<unsigned char>(text[k + c]) & 0xC0) != 0x80) {
        throw XmlError("invalid UTF-8 at byte " + std::to_string(k));
      }
    }
    k += length;
  }
}

bool isReference(std::string_view name) {
  if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos") {
    return true;
  }
  const bool hex = name.starts_with("#x");
  const std::string_view digits = name.substr(hex ? 2 : 1);
  return name.starts_with('#') && !digits.empty() &&
         std::all_of(digits.begin(), digits.end(), [hex](char c) {
           return (c >= '0' && c <= '9') ||
                  (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
         });
}

// Text or an attribute's value as written, in `where`.
void checkEscaped(std::string_view written, bool attribute, const std::string& where) {
  if (attribute && written.find('<') != std::string_view::npos) throw XmlError("'<' in " + where);
  if (!attribute && written.find("]]>") != std::string_view::npos) {
    throw XmlError("]]> in the text of " + where);
  }
  for (std::size_t at = written.find('&'); at != std::string_view::npos;
       at = written.find('&', at + 1)) {
    const std::size_t end = written.find(';', at);
    if (end == std::string_view::npos || !isReference(written.substr(at + 1, end - at - 1))) {
      throw XmlError("a bare '&' or an unknown entity in " + where);
    }
  }
}

void checkWritten(const pugi::xml_node& element) {
  const std::string where = std::string("<") + element.name() + ">";
  std::set<std::string_view> names;
  for (const pugi::xml_attribute& attribute : element.attributes()) {
    if (!names.insert(attribute.name()).second) {
      throw XmlError(std::string("attribute ") + attribute.name() + " twice in " + where);
    }
    checkEscaped(attribute.value(), true,
                 std::string("attribute ") + attribute.name() + " of " + where);
  }
  for (const pugi::xml_node& child : element.children()) {
    if (child.type() == pugi::node_pcdata) checkEscaped(child.value(), false, where);
    if (child.type() == pugi::node_element) checkWritten(child);
  }
}

// The one element of the document, with nothing but white space, comments
// and the declaration beside it.
pugi::xml_node rootOf(const pugi::xml_document& document) {
  pugi::xml_node root;
  for (const pugi::xml_node& node : document.children()) {
    if (node.type() == pugi::node_element) {
      if (root) throw XmlError(std::string("a second root element <") + node.name() + ">");
      root = node;
    }
    const std::string_view text = node.type() == pugi::node_pcdata ? node.value() : "";
    if (text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
      throw XmlError("text outside the root element");
    }
  }
  if (!root) throw XmlError("no root element");
  return root;
}

XmlElement elementOf(const pugi::xml_node& node) {
  XmlElement element;
  element.name = node.name();
  for (const pugi::xml_attribute& attribute : node.attributes()) {
    element.attributes.emplace(attribute.name(), attribute.value());
  }
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() == pugi::node_element) element.children.push_back(elementOf(child));
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      element.text += child.value();
    }
  }
  return element;
}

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

XmlElement parseXml(std::string_view document) {
  checkUtf8(document);
  pugi::xml_document written;
  load(written, document, asWritten);
  checkWritten(rootOf(written));
  pugi::xml_document read;
  load(read, document, resolved);
  return elementOf(rootOf(read));
}

}  // namespace coax::testing
