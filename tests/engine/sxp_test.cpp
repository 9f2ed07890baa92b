// The XML layer: tags, the writer's bytes, the reader's dispatch, and round trips of every leaf
// encoding through a real file.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/exception.h"
#include "engine/sxp/element.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/parser.h"
#include "engine/sxp/tag.h"
#include "engine/sxp/text_mode.h"
#include "support/temp_machine.h"
#include "written.h"

namespace {

// Tags are built from names once, at namespace scope; equal names give one index, as the first Tag
// test shows.
const Tag kDocTag("SxpTestDoc");
const Tag kNodeTag("SxpTestNode");
const Tag kNameTag("SxpTestName");
const Tag kCountTag("SxpTestCount");
const Tag kFlagTag("SxpTestFlag");

// A tree of nodes with one leaf of each kind; elements named "Unknown" are kept whole.
struct Node : SXP::IPersistObj {
  std::wstring name;
  std::int32_t count = 0;
  bool flag = false;
  // Owns each parsed child; BeginElement appends a fresh Node here and pushes it as the parser's
  // handler, so the child's own leaves reach it and not this node.
  std::vector<std::unique_ptr<Node>> children;
  // Elements named Unknown, captured whole through KeepElement; the tests write them back with
  // Write to see exactly what was kept.
  std::vector<std::unique_ptr<SXP::KeptElement>> kept;

  const Tag& GetClassTag() const override { return kNodeTag; }
  // Writes the leaves in the fixed order name, count, flag, then each child with the same
  // attributes; the writer test pins the resulting bytes.
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override {
    stream.OpenTag(kNodeTag, attributes);
    stream.WriteText(kNameTag, name);
    stream.WriteInt(kCountTag, count);
    stream.WriteBool(kFlagTag, flag);
    for (const auto& child : children) stream.WriteObject(*child, attributes);
    stream.CloseTag(kNodeTag);
  }
  // Called for start tags under this handler: a nested node gets its own handler and Unknown is
  // kept; any other start tag falls through, so leaves inside it still arrive at this node's
  // EndElement.
  void BeginElement(SXP::IParser& parser, SXP::IElement& element) override {
    if (element.IsA(kNodeTag)) {
      children.push_back(std::make_unique<Node>());
      parser.PushHandler(*children.back());
    } else if (element.IsNamed("Unknown")) {
      kept.push_back(std::make_unique<SXP::KeptElement>());
      parser.KeepElement(*kept.back());
    }
  }
  // Leaves are read on their close tag, once the text is complete; Boom throws so that a test can
  // check that a handler's Exception ends the parse and reaches the caller of ParseFile.
  void EndElement(SXP::IParser&, SXP::IElement& element) override {
    if (element.IsA(kNameTag)) element.ReadText(name);
    if (element.IsA(kCountTag)) count = element.ReadInt();
    if (element.IsA(kFlagTag)) flag = element.ReadBool();
    if (element.IsNamed("Boom")) throw Exception(L"cannot read this");
  }
};

// The document root: holds the top-level nodes.
struct Doc : Node {
  const Tag& GetClassTag() const override { return kDocTag; }
  // Doc writes only its children, so the root carries no name, count or flag leaves of its own.
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override {
    stream.OpenTag(kDocTag, attributes);
    for (const auto& child : children) stream.WriteObject(*child, attributes);
    stream.CloseTag(kDocTag);
  }
};

class SxpFile : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return machine_.Path(name); }

  // Writes the bytes unchanged in binary mode into the test machine's directory; the ofstream is a
  // temporary, so it is flushed and closed before the path is returned and parsed.
  std::string Save(const std::string& bytes, const std::string& name = "doc.xml") const {
    const std::string path = PathOf(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Parses the bytes from a real file with doc as the root handler and returns the parser's code,
  // where 0 is success.
  int Read(const std::string& bytes, Doc& doc) const {
    SXP::CParser parser(doc);
    return parser.ParseFile(Save(bytes));
  }

  TempMachine machine_;
};

}  // namespace

TEST(SxpTag, OneNameIsOneIndexAndCollidingNamesStayApart) {
  const Tag first("UID");
  const Tag second("UID");
  EXPECT_EQ(first.GetIndex(), second.GetIndex());
  EXPECT_NE(first.GetIndex(), -1);

  // These three share a home slot, so they exercise the probe sequence.
  TagTable table;
  // home takes the low 8 bits of the hash as the starting slot; the ASSERTs guard the premise, so
  // a changed hash stops the test instead of quietly testing no collision.
  const auto home = [](const char* name) { return TagTable::Hash(name, std::strlen(name)) & 255u; };
  ASSERT_EQ(home("Settings"), home("Attachment"));
  ASSERT_EQ(home("Settings"), home("LogMessage"));
  const std::int32_t attachment = table.Insert("Attachment");
  const std::int32_t logMessage = table.Insert("LogMessage");
  const std::int32_t settings = table.Insert("Settings");
  // Three distinct indices show that the later inserts probed past the occupied home slot rather
  // than overwriting it.
  EXPECT_EQ(3u, (std::set<std::int32_t>{attachment, logMessage, settings}).size());
  EXPECT_EQ(settings, table.Find("Settings"));
  EXPECT_EQ(logMessage, table.Find("LogMessage"));
  EXPECT_EQ(-1, table.Find("Nothing"));
}

TEST(SxpTag, AFullTableFailsClearlyAndLookupsEnd) {
  TagTable table;
  std::vector<std::string> names;
  // Fills every slot with a distinct name so that the next Insert has nowhere to go.
  for (int i = 0; i < TagTable::kSlots; ++i) names.push_back("name" + std::to_string(i));
  for (const auto& name : names) table.Insert(name.c_str());
  EXPECT_THROW(table.Insert("one more"), Exception);
  // Find of an absent name must stop and return -1 even when no slot is empty; name255 shows the
  // full table is still searchable.
  EXPECT_EQ(-1, table.Find("one more"));
  EXPECT_NE(-1, table.Find("name255"));
}

TEST(SxpWriter, WritesTheLeafFormsIndentedWithCrLf) {
  Node node;
  // The name holds each character that the writer escapes in text: &, <, > and the double quote.
  node.name = L"Tom & Jerry <x> \"q\"";
  node.count = -5;
  node.children.push_back(std::make_unique<Node>());
  // The expected bytes show one tab per depth, CR LF after every line, an empty name written as a
  // self-closed tag and a negative count in plain decimal.
  EXPECT_EQ(
      "<SxpTestNode>\r\n"
      "\t<SxpTestName>Tom &amp; Jerry &lt;x&gt; &quot;q&quot;</SxpTestName>\r\n"
      "\t<SxpTestCount>-5</SxpTestCount>\r\n"
      "\t<SxpTestFlag>false</SxpTestFlag>\r\n"
      "\t<SxpTestNode>\r\n"
      "\t\t<SxpTestName/>\r\n"
      "\t\t<SxpTestCount>0</SxpTestCount>\r\n"
      "\t\t<SxpTestFlag>false</SxpTestFlag>\r\n"
      "\t</SxpTestNode>\r\n"
      "</SxpTestNode>\r\n",
      Written(node));
}

TEST(SxpWriter, TextBytesAreUtf8AndLineBreaksAreTextMode) {
  struct Case {
    std::wstring text;
    std::string bytes;
  };
  // Each row pairs text with the bytes expected between the name tags. Non-ASCII characters are
  // UTF-8 encoded. Each LF is written as CR LF, so a CR already before it stays and doubles.
  // Control characters, U+FFFF and NUL are dropped. A lone high surrogate becomes a fixed
  // three-byte sequence.
  const std::vector<Case> cases = {
      {L"\u00E9", "\xC3\xA9"},
      {L"\u20AC", "\xE2\x82\xAC"},
      {L"\U0001F600", "\xF0\x9F\x98\x80"},
      {L"a\r\nb", "a\r\r\nb"},
      {L"a\x01"
       L"b\x1A"
       L"c\xFFFF",
       "abc"},
      {std::wstring(L"a\0b", 3), "ab"},
      {std::wstring(1, static_cast<wchar_t>(0xD800)), "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    Node node;
    node.name = c.text;
    const std::string bytes = Written(node);
    // find rather than equality, because the node's other leaves surround the name element; the
    // whole output is printed on failure.
    EXPECT_NE(std::string::npos, bytes.find("<SxpTestName>" + c.bytes + "</SxpTestName>\r\n")) << bytes;
  }
}

TEST_F(SxpFile, EveryLeafEncodingReadsBackAsWritten) {
  struct Case {
    std::wstring written;
    std::wstring read;
  };
  // Where read differs from written, the row shows the reader's normalizing: CR LF and a lone CR
  // both come back as LF, and control characters other than tab vanish, while blanks at either end
  // and text that merely looks like an entity survive.
  const std::vector<Case> texts = {
      {L"", L""},
      {L"plain", L"plain"},
      {L"Tom & Jerry <x> \"q\" 'a'", L"Tom & Jerry <x> \"q\" 'a'"},
      {L"&lt; typed as such", L"&lt; typed as such"},
      {L"\u00E9\u20AC\U0001F600\U0010FFFD", L"\u00E9\u20AC\U0001F600\U0010FFFD"},
      {L"tab\there", L"tab\there"},
      {L"a\r\nb", L"a\nb"},
      {L"a\rb", L"a\nb"},
      {L"a\nb", L"a\nb"},
      {L"bell\x07 and \x1F gone", L"bell and  gone"},
      {L"  spaces kept  ", L"  spaces kept  "},
  };
  // Counts cycle through zero, both signs and both int32 limits, and flags alternate, so each leaf
  // encoding meets several texts.
  const std::vector<std::int32_t> numbers = {0, -5, 1, INT32_MAX, INT32_MIN};
  Doc doc;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    doc.children.push_back(std::make_unique<Node>());
    doc.children.back()->name = texts[i].written;
    doc.children.back()->count = numbers[i % numbers.size()];
    doc.children.back()->flag = i % 2 == 0;
  }
  SXP::COutStream stream;
  stream.WriteDeclaration();
  stream.WriteObject(doc, {});

  Doc back;
  // The round trip goes through a saved file, so it covers the file reader as well as the
  // in-memory writer.
  ASSERT_EQ(0, Read(stream.Bytes(), back));
  ASSERT_EQ(texts.size(), back.children.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i].read, back.children[i]->name) << i;
    EXPECT_EQ(numbers[i % numbers.size()], back.children[i]->count) << i;
    EXPECT_EQ(i % 2 == 0, back.children[i]->flag) << i;
  }
}

TEST_F(SxpFile, LeavesReadAsTheirKindsDefine) {
  struct Case {
    const char* leaf;
    std::int32_t count;
    bool flag;
  };
  // Out-of-range counts clamp to the nearest int32 limit, leading blanks are skipped, trailing
  // junk ends the number and non-numeric text gives 0. A flag is true for "true" but false for
  // "True", " true" and an empty element.
  const std::vector<Case> cases = {
      {"<SxpTestCount>4294967295</SxpTestCount><SxpTestFlag>True</SxpTestFlag>", INT32_MAX, false},
      {"<SxpTestCount>-2147483649</SxpTestCount><SxpTestFlag> true</SxpTestFlag>", INT32_MIN, false},
      {"<SxpTestCount>  12abc</SxpTestCount><SxpTestFlag/>", 12, false},
      {"<SxpTestCount>x</SxpTestCount><SxpTestFlag>true</SxpTestFlag>", 0, true},
  };
  for (const auto& c : cases) {
    Doc doc;
    ASSERT_EQ(0, Read(std::string("<SxpTestDoc><SxpTestNode>") + c.leaf + "</SxpTestNode></SxpTestDoc>", doc));
    ASSERT_EQ(1u, doc.children.size());
    EXPECT_EQ(c.count, doc.children[0]->count) << c.leaf;
    EXPECT_EQ(c.flag, doc.children[0]->flag) << c.leaf;
  }
}

TEST_F(SxpFile, NestedHandlersOfOneTagPopInnermostFirst) {
  Doc doc;
  // The inner name is read before the outer one, so each close tag must go to the innermost
  // handler and then fall back to the outer one; the second top-level node checks that the root
  // handler is back in place.
  ASSERT_EQ(0, Read("<SxpTestDoc><SxpTestNode><SxpTestNode><SxpTestName>inner</SxpTestName></SxpTestNode>"
                    "<SxpTestName>outer</SxpTestName></SxpTestNode>"
                    "<SxpTestNode><SxpTestName>second</SxpTestName></SxpTestNode></SxpTestDoc>",
                    doc));
  ASSERT_EQ(2u, doc.children.size());
  EXPECT_EQ(L"outer", doc.children[0]->name);
  ASSERT_EQ(1u, doc.children[0]->children.size());
  EXPECT_EQ(L"inner", doc.children[0]->children[0]->name);
  EXPECT_EQ(L"second", doc.children[1]->name);
}

TEST_F(SxpFile, AKeptElementTakesItsWholeSubtreeAndNothingElse) {
  Doc doc;
  // Inside the kept element: a node, a leaf of the owner and a close tag of the owner's own
  // name; none of them may reach the owner.
  ASSERT_EQ(0, Read("<SxpTestDoc><SxpTestNode><SxpTestName>kept</SxpTestName>"
                    "<Unknown><SxpTestNode><SxpTestName>lost</SxpTestName></SxpTestNode>"
                    "<SxpTestName>hijack</SxpTestName><Unknown/></Unknown>"
                    "<SxpTestCount>7</SxpTestCount><SxpTestNode/></SxpTestNode></SxpTestDoc>",
                    doc));
  ASSERT_EQ(1u, doc.children.size());
  EXPECT_EQ(L"kept", doc.children[0]->name);
  EXPECT_EQ(7, doc.children[0]->count);
  // Count 7, read after Unknown closed, shows the owner got its handler back; the one child is the
  // trailing empty node, not the node inside Unknown.
  EXPECT_EQ(1u, doc.children[0]->children.size());

  ASSERT_EQ(1u, doc.children[0]->kept.size());
  SXP::COutStream stream;
  doc.children[0]->kept[0]->Write(stream);
  // Kept content is rewritten in the writer's own layout, with a tab per depth and CR LF, and the
  // nested empty Unknown is self-closed.
  EXPECT_EQ(
      "<Unknown>\r\n\t<SxpTestNode>\r\n\t\t<SxpTestName>lost</SxpTestName>\r\n\t</SxpTestNode>\r\n"
      "\t<SxpTestName>hijack</SxpTestName>\r\n\t<Unknown/>\r\n</Unknown>\r\n",
      stream.Bytes());
}

TEST_F(SxpFile, AKeptElementKeepsItsAttributesTextAndReferences) {
  Doc doc;
  // The attributes arrive in the order b, a and carry entity references; the expected output lists
  // them as a, b, escaped again, and keeps the leaf's inner CR LF.
  ASSERT_EQ(0, Read("<SxpTestDoc><SxpTestNode><Unknown b=\"2\" a=\"&lt;1&gt;\">\n  <Leaf x=\"&quot;\">a &amp; b\r\nc"
                    "</Leaf>\n  <Blank>  </Blank>\n</Unknown></SxpTestNode></SxpTestDoc>",
                    doc));
  ASSERT_EQ(1u, doc.children[0]->kept.size());
  SXP::COutStream stream;
  doc.children[0]->kept[0]->Write(stream);
  // Blank text between elements is layout; a leaf's text, blanks included, is content.
  EXPECT_EQ(
      "<Unknown a=\"&lt;1&gt;\" b=\"2\">\r\n\t<Leaf x=\"&quot;\">a &amp; b\r\nc</Leaf>\r\n\t<Blank>  </Blank>\r\n"
      "</Unknown>\r\n",
      stream.Bytes());
}

TEST_F(SxpFile, AnUnregisteredElementDeliversItsChildrenToTheSameHandler) {
  Doc doc;
  // Wrapper has no handler and is not kept, so its SxpTestName leaf reaches the enclosing node's
  // EndElement.
  ASSERT_EQ(0, Read("<SxpTestDoc><SxpTestNode><Wrapper><SxpTestName>deep</SxpTestName></Wrapper>"
                    "</SxpTestNode></SxpTestDoc>",
                    doc));
  ASSERT_EQ(1u, doc.children.size());
  EXPECT_EQ(L"deep", doc.children[0]->name);
}

TEST_F(SxpFile, ErrorsAreReportedByCode) {
  // 1000 open nodes with no close tags; the row expects kTooDeep, not the cut-off code, so the
  // depth limit must trip before the end of input.
  std::string tooDeep = "<SxpTestDoc>";
  for (int i = 0; i < 1000; ++i) tooDeep += "<SxpTestNode>";
  struct Case {
    const char* name;
    std::string bytes;
    int code;
  };
  const std::vector<Case> cases = {
      {"empty", "", 4},
      {"cut off", "<SxpTestDoc><SxpTestNode>", 4},
      {"not XML", "hello", 3},
      {"mismatched", "<SxpTestDoc></SxpTestNode>", 8},
      {"junk after the root", "<SxpTestDoc/>junk", 10},
      {"undefined entity", "<SxpTestDoc>&nope;</SxpTestDoc>", 12},
      {"another root", "<Other><SxpTestNode/></Other>", SXP::ParseResult::kWrongRootElement},
      {"a root named like a child", "<SxpTestNode><SxpTestNode/></SxpTestNode>", SXP::ParseResult::kWrongRootElement},
      {"nested too deeply", tooDeep, SXP::ParseResult::kTooDeep},
  };
  for (const auto& c : cases) {
    Doc doc;
    SXP::CParser parser(doc);
    EXPECT_EQ(c.code, parser.ParseFile(Save(c.bytes))) << c.name;
    // Every failure must set some error text other than the success text.
    EXPECT_NE("No error", parser.ErrorText()) << c.name;
    // A wrong root, even one named like a child, must be refused before any child reaches doc.
    if (c.code == SXP::ParseResult::kWrongRootElement) {
      EXPECT_TRUE(doc.children.empty()) << c.name;
    }
  }

  Doc doc;
  SXP::CParser parser(doc);
  // A missing file reports kCannotOpen, with -1 for both line and column because no text was read.
  EXPECT_EQ(SXP::ParseResult::kCannotOpen, parser.ParseFile(PathOf("missing.xml")));
  EXPECT_EQ("Can't open file", parser.ErrorText());
  EXPECT_EQ(-1, parser.ErrorLine());
  EXPECT_EQ(-1, parser.ErrorColumn());
}

TEST_F(SxpFile, AFailureOfAReadingObjectEndsTheParseAndIsThrownOn) {
  Doc doc;
  SXP::CParser parser(doc);
  try {
    parser.ParseFile(
        Save("<SxpTestDoc><SxpTestNode><Boom/><SxpTestName>later</SxpTestName></SxpTestNode></SxpTestDoc>"));
    // Reached only if ParseFile returned instead of passing the handler's Exception on.
    FAIL() << "the failure was lost";
  } catch (const Exception& e) {
    EXPECT_EQ(L"cannot read this", e.GetMessage());
  }
  // The node exists because Boom came after its start tag; the parse stopped there, so the later
  // name was never read.
  ASSERT_EQ(1u, doc.children.size());
  EXPECT_EQ(L"", doc.children[0]->name);
}

TEST_F(SxpFile, HostileDocumentsAreBoundedAndFetchNothing) {
  // Each entity l1 to l9 holds ten references to the one before it, so l9 would expand to 10^9
  // copies of l0's 15 characters, about 15 GB. The parse only has to fail with some code of 2 or
  // more.
  std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE SxpTestDoc [<!ENTITY l0 \"lollollollollol\">";
  for (int i = 1; i < 10; ++i) {
    laughs += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) laughs += "&l" + std::to_string(i - 1) + ";";
    laughs += "\">";
  }
  laughs += "]><SxpTestDoc><SxpTestNode><SxpTestName>&l9;</SxpTestName></SxpTestNode></SxpTestDoc>";
  Doc bomb;
  EXPECT_GE(Read(laughs, bomb), 2);

  // An external entity naming a local file: the parse may succeed, but the file's text must never
  // appear in the name.
  const std::string secret = Save("the secret", "secret.txt");
  Doc doc;
  ASSERT_EQ(0, Read("<!DOCTYPE SxpTestDoc [<!ENTITY e SYSTEM \"file://" + secret +
                        "\">]><SxpTestDoc><SxpTestNode><SxpTestName>&e;</SxpTestName></SxpTestNode></SxpTestDoc>",
                    doc));
  ASSERT_EQ(1u, doc.children.size());
  EXPECT_EQ(std::wstring::npos, doc.children[0]->name.find(L"secret"));
}

TEST_F(SxpFile, BlockBoundariesChangeNothing) {
  // A document of exactly one block, and one whose CR LF straddles the first block's end.
  const std::string head = "<SxpTestDoc><SxpTestNode><SxpTestName>";
  const std::string tail = "</SxpTestName></SxpTestNode></SxpTestDoc>";
  struct Case {
    std::size_t size;
    std::size_t lineBreak;
  };
  // 8192 bytes is exactly one block; in the second case the CR lands on byte offset 8191, the last
  // of the first block, and its LF opens the next block.
  for (const Case c : {Case{8192, 100}, Case{9000, 8191 - head.size()}}) {
    std::string name(c.size - head.size() - tail.size(), 'x');
    name.replace(c.lineBreak, 2, "\r\n");
    Doc doc;
    ASSERT_EQ(0, Read(head + name + tail, doc)) << c.size;
    ASSERT_EQ(1u, doc.children.size());
    // Widening byte by byte is enough because the name is ASCII; the CR LF pair reads back as one
    // LF.
    std::wstring expected(name.begin(), name.end());
    expected.replace(c.lineBreak, 2, L"\n");
    EXPECT_EQ(expected, doc.children[0]->name) << c.size;
  }
}

TEST_F(SxpFile, OnlyTheBlockWhereTheRootEndsIsCheckedAfterIt) {
  // The root ends inside the first 8 KiB block; what follows it there is checked, what lies in
  // a later block is never read.
  const std::string root = "<SxpTestDoc><SxpTestNode><SxpTestName>kept</SxpTestName></SxpTestNode></SxpTestDoc>";
  // Spaces pad the first block to exactly 8192 bytes, so anything appended after them starts the
  // second block.
  const std::string toBlockEnd(8192 - root.size(), ' ');
  struct Case {
    const char* where;
    std::string bytes;
    int code;
  };
  // substr(1) puts the "j" on byte 8191, still in the root's block, so it fails like the first
  // row; anything from byte 8192 on, even a second root, is not read, and the parse returns 0.
  const std::vector<Case> cases = {
      {"junk in the same block", root + "junk", 10},
      {"junk in the block's last byte", root + toBlockEnd.substr(1) + "j", 10},
      {"junk from the next block on", root + toBlockEnd + "junk", 0},
      {"junk blocks later", root + std::string(40000, '\n') + "<<not xml", 0},
      {"a second root in a later block", root + toBlockEnd + root, 0},
  };
  for (const auto& c : cases) {
    Doc doc;
    SXP::CParser parser(doc);
    EXPECT_EQ(c.code, parser.ParseFile(Save(c.bytes))) << c.where;
    if (c.code == 0) {
      EXPECT_EQ("No error", parser.ErrorText()) << c.where;
      ASSERT_EQ(1u, doc.children.size()) << c.where;
      EXPECT_EQ(L"kept", doc.children[0]->name) << c.where;
    }
  }
}

TEST(SxpTextMode, CrLfBecomesLfAcrossBlocks) {
  struct Case {
    std::vector<std::string> blocks;
    std::string decoded;
  };
  // A CR at a block's end is held until the next block shows whether an LF follows; on the last
  // call a held CR comes out as it is, even from an empty block.
  const std::vector<Case> cases = {
      {{"a\r\nb"}, "a\nb"},     {{"a\r", "\nb"}, "a\nb"}, {{"a\r", "b"}, "a\rb"},
      {{"a\r\r\nb"}, "a\r\nb"}, {{"a\r"}, "a\r"},         {{"a\r", ""}, "a\r"},
  };
  for (const auto& c : cases) {
    SXP::TextModeDecoder decoder;
    std::string all;
    std::string out;
    for (std::size_t i = 0; i < c.blocks.size(); ++i) {
      // Decode replaces out rather than appending to it, so each call's output is gathered into
      // all; passing true marks the final block.
      decoder.Decode(c.blocks[i].data(), c.blocks[i].size(), i + 1 == c.blocks.size(), out);
      all += out;
    }
    EXPECT_EQ(c.decoded, all);
  }
}
