/*
 * Defines the one general record that the store's code shares.
 */
#include "store/general_state.h"

FleGen global_fle_gen;
