// A trigger binds a path of NAS element names to the commands of an NDT
// mapping. The reading pass hands it the attributes and text of the element
// at its path and runs it at the element's end; the commands then put the
// column values of the current object into the database writer.
#pragma once

#include <map>

#include "foundation/PaxEventParser.h"
#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "nas/import/ndt/AbstractCmd.h"

namespace NAS {

class CmdWkb;
class GMLParser;
class NasReaderIF;

class Trigger {
 public:
  Trigger() = default;
  explicit Trigger(NasReaderIF* writer) : writer(writer) {}
  Trigger(NasReaderIF* writer, GMLParser* gmlParser) : writer(writer), gmlParser(gmlParser) {}
  // Copies the commands deeply; writer and parser are shared.
  Trigger(const Trigger& other);
  Trigger& operator=(const Trigger& other);
  virtual ~Trigger();

  // Replaces the entry at index; an index outside the path changes nothing.
  virtual void setPathElement(int index, const qorString& text);
  virtual void setPath(const qorArray<qorString>& list);
  // The attributes of the element that starts the trigger, by local name; URN
  // and coordinate-system values keep their last part, "id" its first 16
  // characters. What an earlier element carried is forgotten.
  virtual void setAttributes(const PAX_XML::Attributes* list);
  // The same path, entry by entry without regard to case; "*" is an entry like any.
  virtual bool samePath(const Trigger& other) const;
  virtual bool matchesPath(const qorArray<qorString>& list) const;

  void clear(NasReaderIF* newWriter, GMLParser* newParser);
  void appendPath(const qorArray<qorString>& list);
  void appendCommands(const CmdList& list);
  // Like samePath, with "*" on either side matching any entry.
  bool matchesWithWildcards(const Trigger& other) const;

  // Runs the commands. With the envelope on, a geometry whose box does not
  // touch (x1, y1) - (x2, y2) makes the result false; its values are given to
  // the writer all the same.
  bool doExec(bool envelopeOn, double x1, double y1, double x2, double y2);
  // Four zeros: no envelope test; an inverted envelope runs nothing and is false.
  bool execWithEnvelope(double x1, double y1, double x2, double y2);

  // The element text, trimmed, line breaks and tabs as blanks, no double blanks.
  qorString cleanedText() const;
  // An angle of the element in the unit its "uom" attribute names (degrees
  // without one) as radians; empty for a unit not known.
  qorString angleInRadians(const qorString& value) const;
  qorString describe() const;

  std::map<qorString, qorString> attributes;
  qorArray<qorString> path;
  CmdList commands;
  qorString text;
  NasReaderIF* writer = nullptr;
  GMLParser* gmlParser = nullptr;
  // The last run met a geometry the parser could not read (it said why): the
  // run's result is false, and the object is not to be written without it.
  bool geometryFailed = false;

 private:
  bool runWkb(CmdWkb& command, bool envelopeOn, double x1, double y1, double x2, double y2);
};

// The last entry of an element path names an angle property of the AAA model.
bool isAngleProperty(const qorArray<qorString>& path);
// An angle given in the unit named (degrees when empty) as radians; empty,
// with a message naming the method, for a unit not known; a text that is no number unchanged.
qorString angleInRadians(const qorString& value, const qorString& unit, NasReaderIF* writer, const wchar_t* method);

}  // namespace NAS
