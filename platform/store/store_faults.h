// A test seam in the file layer: makes one step of a save fail as a disk would (ENOSPC, EIO, EACCES),
// so tests can show that a failure at any step leaves the previous profile loadable and a later save
// still works. The binary file's atomic save fails at its write, sync, rename or folder sync; the
// preferences database at SQLite's writes, syncs or the removal of its journal (its commit step, where
// the binary file has its rename). Nothing is armed unless a test arms it.
// Tested by tests/persistence/profile_save_faults_test.cpp (each step of both stores' saves failed with a
// disk's errors, and a fault at a later call) and tests/audio/sound_cache_test.cpp.
#pragma once

namespace eng::store_faults {

enum class Op { write, sync, rename, syncFolder };

// The `nth` call of `op` from now on (1: the next one) fails with the errno `error`; later calls work.
void failAt(Op op, int nth, int error);
void clear();

// For the store's own code: the errno armed for this call of `op`, or 0.
int injected(Op op);

} // namespace eng::store_faults
