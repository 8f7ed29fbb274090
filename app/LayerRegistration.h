// The kernel's start-up list of registrations from above: each level that a
// lower one must reach (per-document parts, listeners, queries) hands its
// factory or listener down here, bottom to top. Called once at kernel start-up
// before any document's data is made, and by the in-process test shells;
// a second call changes nothing.
#pragma once

void _RegisterKernelLayers();
