#pragma once
// The process's memory as the system sees it.

namespace engine {

// Gives the allocator's free pages back to the system. A scene swap builds the new scene before
// it frees the old one, so the old scene's memory is freed below the new one's and the
// allocator kept those pages resident: over a long play each level or language bigger than any
// before raised the resident size by a step that never came back. Does nothing where the C
// library has no such call.
void returnFreeMemory();

}  // namespace engine
