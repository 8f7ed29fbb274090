// The kernel's one context of the geometry engine's reentrant C interface,
// with its WKT and WKB readers and writers, made once for the process and
// never changed. The cadastral import, its database adapter and controller and
// the terrain make and read their geometries in it.
//
// The engine reports a failure through the context's message handler; every
// call here that fails raises GeosError with the engine's text, so that
// callers catch one kind of error whatever the engine thought of the input.
#pragma once

#define GEOS_USE_ONLY_R_API
#include <geos_c.h>

#include <memory>
#include <stdexcept>
#include <string>

class GeosError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct GeosGeometryDeleter {
  void operator()(GEOSGeometry* geometry) const;
};
// A geometry of the engine, destroyed with it.
using GeosGeometryPtr = std::unique_ptr<GEOSGeometry, GeosGeometryDeleter>;

class GeosContext {
 public:
  static GeosContext& instance();

  GEOSContextHandle_t handle() const { return handle_; }
  // The default geometry factory's readers; the WKT writer with its default
  // settings; the WKB writer for two output dimensions, little-endian, without
  // SRID.
  GEOSWKTReader* wktReader() const { return wktReader_; }
  GEOSWKBReader* wkbReader() const { return wkbReader_; }
  GEOSWKTWriter* wktWriter() const { return wktWriter_; }
  GEOSWKBWriter* wkbWriter() const { return wkbWriter_; }

  // Raises the engine's last message (a failed call has just set it).
  [[noreturn]] void raise();
  // The result of a call that answers null on failure, raising then.
  template <class T>
  T* check(T* result) {
    if (!result) raise();
    return result;
  }
  // The result of a predicate, which answers 2 on failure.
  bool checkPredicate(char result);

  GeosContext(const GeosContext&) = delete;
  GeosContext& operator=(const GeosContext&) = delete;

 private:
  GeosContext();
  ~GeosContext();
  static void onError(const char* message, void* context);

  GEOSContextHandle_t handle_;
  GEOSWKTReader* wktReader_;
  GEOSWKBReader* wkbReader_;
  GEOSWKTWriter* wktWriter_;
  GEOSWKBWriter* wkbWriter_;
  std::string lastError_;
};
