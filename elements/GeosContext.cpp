/*
 * Wraps one GEOS handle and the readers and writers made on it, and turns a failing call into a
 * C++ exception. The message handler stores the text during the call; the check functions then
 * throw it.
 */
#include "elements/GeosContext.h"

#include <utility>

void GeosGeometryDeleter::operator()(GEOSGeometry* geometry) const {
  GEOSGeom_destroy_r(GeosContext::instance().handle(), geometry);
}

GeosContext& GeosContext::instance() {
  static GeosContext context;
  return context;
}

namespace {
// Made when the module loads, not at the first geometry of an import or a mesh.
[[maybe_unused]] const GeosContext& gMadeAtLoad = GeosContext::instance();
}  // namespace

GeosContext::GeosContext() : handle_(GEOS_init_r()) {
  // The handler gets this object as its context pointer, so it writes to the same lastError_ that
  // raise() empties.
  GEOSContext_setErrorMessageHandler_r(handle_, &GeosContext::onError, this);
  wktReader_ = GEOSWKTReader_create_r(handle_);
  wkbReader_ = GEOSWKBReader_create_r(handle_);
  wktWriter_ = GEOSWKTWriter_create_r(handle_);
  wkbWriter_ = GEOSWKBWriter_create_r(handle_);
  GEOSWKBWriter_setOutputDimension_r(handle_, wkbWriter_, 2);
  // Stored WKB is little-endian whatever machine writes it.
  GEOSWKBWriter_setByteOrder_r(handle_, wkbWriter_, GEOS_WKB_NDR);
  GEOSWKBWriter_setIncludeSRID_r(handle_, wkbWriter_, 0);
}

GeosContext::~GeosContext() {
  // The readers and writers are destroyed through the handle, so the handle itself goes last.
  GEOSWKBWriter_destroy_r(handle_, wkbWriter_);
  GEOSWKTWriter_destroy_r(handle_, wktWriter_);
  GEOSWKBReader_destroy_r(handle_, wkbReader_);
  GEOSWKTReader_destroy_r(handle_, wktReader_);
  GEOS_finish_r(handle_);
}

void GeosContext::onError(const char* message, void* context) {
  static_cast<GeosContext*>(context)->lastError_ = message ? message : "";
}

void GeosContext::raise() {
  // Emptied before the throw, so a later failure without a message gets the general text, not this
  // one.
  std::string text = std::move(lastError_);
  lastError_.clear();
  throw GeosError(text.empty() ? std::string("geometry engine failure") : text);
}

bool GeosContext::checkPredicate(char result) {
  if (result == 2) raise();
  return result == 1;
}
