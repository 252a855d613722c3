// The pictures read back as an element tree, for checking them: pugixml
// reads the document, and any document that is not well-formed is refused.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace coax::testing {

struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;  // entity references resolved
  std::vector<XmlElement> children;
  std::string text;  // character data directly inside, references resolved

  // Direct and deeper children of that name, in document order.
  std::vector<const XmlElement*> descendants(std::string_view elementName) const;
  // The first descendant with this id; throws when there is none.
  const XmlElement& byId(std::string_view id) const;
  // The element's own text followed by that of its descendants.
  std::string allText() const;
};

class XmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The root element of a document: an optional XML declaration, comments and
// white space around one element. Throws XmlError saying what is wrong.
XmlElement parseXml(std::string_view document);

}  // namespace coax::testing
