#pragma once
// The interface of every object of the configuration file: each reads and writes itself as one
// XML element.
#include <map>
#include <string>

class Tag;

namespace SXP {

class COutStream;
class IElement;
class IParser;

// Attributes of an open tag, by narrow name. Every object passes the map it received, unchanged,
// to its own open tag and to each child.
using Attributes = std::map<std::string, std::string>;

class IPersistObj {
 public:
  virtual ~IPersistObj() = default;

  // The tag of the object's own element.
  virtual const Tag& GetClassTag() const = 0;
  // Writes the object as one element: open tag, leaves and child objects, close tag.
  virtual void WriteElement(COutStream& stream, const Attributes& attributes) const = 0;
  // An element started while this object is the top handler: push the child that reads it.
  virtual void BeginElement(IParser& parser, IElement& element) = 0;
  // An element ended while this object is the top handler: read a leaf into a field by its tag.
  virtual void EndElement(IParser& parser, IElement& element) = 0;
};

}  // namespace SXP
