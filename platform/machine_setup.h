#pragma once
// Making a machine: the machine root, its store, and the mark that tells a machine that was
// made whole from a folder that holds only the beginnings of one.
#include <functional>

#include "platform/win_types.h"

namespace platform {

// Makes the machine at the machine root, once. The root folder and the pipe folder are made
// when missing (the root's parent must exist); then setUp runs, and the machine is marked
// made, in one store transaction. TRUE when this call made the machine. FALSE with the last
// error: ERROR_ALREADY_EXISTS when a machine was made there before (setUp does not run), the
// failure's code when a folder or the store cannot be made or the transaction fails. What
// setUp throws propagates and leaves nothing of its work and no mark in the store.
BOOL CreateMachine(const std::function<void()>& setUp);

// TRUE when the machine root holds a machine that CreateMachine made. Makes nothing: a root
// without a store stays without one. FALSE with ERROR_FILE_NOT_FOUND when there is no store,
// ERROR_NOT_READY when the store was begun but never marked made (a CreateMachine that did not
// finish), or the store's failure.
BOOL MachineExists();

}  // namespace platform
