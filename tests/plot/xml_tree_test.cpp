// The reader the picture tests rely on to refuse a picture that is not
// well-formed: pugixml alone would take most of these documents.
#include "plot/xml_tree.h"

#include <gtest/gtest.h>

namespace coax::testing {
namespace {

TEST(XmlTree, RefusesDocumentsThatAreNotWellFormed) {
  struct Case {
    const char* what;
    std::string_view document;
  };
  const Case cases[] = {
      {"a bare & in text", "<a>x & y</a>"},        {"a bare & in an attribute", "<a b='x & y'/>"},
      {"an unknown entity", "<a>&nbsp;</a>"},      {"an unterminated reference", "<a>&amp</a>"},
      {"a < in an attribute", "<a b='1 < 2'/>"},   {"]]> in text", "<a>x ]]> y</a>"},
      {"an attribute twice", "<a b='1' b='2'/>"},  {"a second root element", "<a/><b/>"},
      {"text after the root element", "<a/>text"}, {"text before the root element", "text<a/>"},
      {"no element at all", "<!-- nothing -->"},   {"an element left open", "<a><b></a>"},
      {"an unquoted attribute", "<a b=1/>"},       {"a byte that is not UTF-8", "<a>\xB5m</a>"},
      {"a control character", "<a>\x01</a>"},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(parseXml(c.document), XmlError) << c.what;
  }
}

TEST(XmlTree, ResolvesReferencesAndKeepsTextAsWritten) {
  const XmlElement root = parseXml(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a picture -->\n"
      "<svg id='s' title='a &amp; &lt;b&gt;'>\r\n<text id='t'>r &lt; r&#8320; <![CDATA[& <c>]]>"
      "<tspan>\xCF\x83</tspan></text></svg>\n");
  EXPECT_EQ(root.name, "svg");
  EXPECT_EQ(root.attributes.at("title"), "a & <b>");
  EXPECT_EQ(root.text, "\r\n");
  const XmlElement& text = root.byId("t");
  EXPECT_EQ(text.text, "r < r\u2080 & <c>");
  EXPECT_EQ(text.allText(), "r < r\u2080 & <c>\u03c3");
  EXPECT_THROW(root.byId("u"), XmlError);
}

}  // namespace
}  // namespace coax::testing
