// What the database adapter hands down to the import at kernel start-up: the
// SRID of the PostGIS twin "geomgis", from the coordinate-system manager of the
// adapter that the writer's owner holds. The owner lives above the adapter, so
// the kernel's start-up names how to reach its adapter. A second call only
// replaces that function.
#pragma once

class TNas;

namespace NAS {
class NasDbAdapt;
}

using NasDbAdaptOfOwner = NAS::NasDbAdapt* (*)(TNas* owner);
void _RegisterNasAdapter(NasDbAdaptOfOwner adapterOf);
