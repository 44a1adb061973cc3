// Ids of the native menu bar's items. The numbers are fixed (they are not in
// menu order) because the dispatch of menu clicks and the deferred enabling of
// items address items by id.
#pragma once

#include <cstdint>

const int FILE_MENU_ID = 1;
const int FILE_NEW_ID = 2;
const int FILE_OPEN_ID = 3;
const int FILE_OPEN_RECENT_ID = 4;
const int FILE_SAVE_ID = 5;
const int FILE_SAVE_AS_ID = 6;
const int FILE_RELOAD_TILES_ID = 7;
const int FILE_LOAD_TILES_ID = 8;
const int FILE_SET_TILE_SIZE_ID = 9;
const int FILE_EXIT_ID = 10;

const int EDIT_MENU_ID = 11;
const int EDIT_UNDO_ID = 12;
const int EDIT_REDO_ID = 13;
const int EDIT_SELECT_ALL_ID = 14;
const int EDIT_SELECT_NONE_ID = 15;
const int EDIT_INVERT_ID = 16;
const int EDIT_COPY_ID = 17;
const int EDIT_COPY_ALL_ID = 18;
const int EDIT_CUT_ID = 19;
const int EDIT_CUT_ALL_ID = 20;
const int EDIT_DELETE_ID = 21;
const int EDIT_DELETE_ALL_ID = 22;
const int EDIT_PASTE_ID = 23;

// SCALE_n_ID = SCALE_MENU_ID + n, n = 1 ... 10.
const int SCALE_MENU_ID = 24;
const int SCALE_1_ID = 25;
const int SCALE_2_ID = 26;
const int SCALE_3_ID = 27;
const int SCALE_4_ID = 28;
const int SCALE_5_ID = 29;
const int SCALE_6_ID = 30;
const int SCALE_7_ID = 31;
const int SCALE_8_ID = 32;
const int SCALE_9_ID = 33;
const int SCALE_10_ID = 34;

// GROUP_n_ID = GROUP_MENU_ID + n, n = 1 ... 32.
const int GROUP_MENU_ID = 35;
const int GROUP_1_ID = 36;
const int GROUP_2_ID = 37;
const int GROUP_3_ID = 38;
const int GROUP_4_ID = 39;
const int GROUP_5_ID = 40;
const int GROUP_6_ID = 41;
const int GROUP_7_ID = 42;
const int GROUP_8_ID = 43;
const int GROUP_9_ID = 44;
const int GROUP_10_ID = 45;
const int GROUP_11_ID = 46;
const int GROUP_12_ID = 47;
const int GROUP_13_ID = 48;
const int GROUP_14_ID = 49;
const int GROUP_15_ID = 50;
const int GROUP_16_ID = 51;
const int GROUP_17_ID = 52;
const int GROUP_18_ID = 53;
const int GROUP_19_ID = 54;
const int GROUP_20_ID = 55;
const int GROUP_21_ID = 56;
const int GROUP_22_ID = 57;
const int GROUP_23_ID = 58;
const int GROUP_24_ID = 59;
const int GROUP_25_ID = 60;
const int GROUP_26_ID = 61;
const int GROUP_27_ID = 62;
const int GROUP_28_ID = 63;
const int GROUP_29_ID = 64;
const int GROUP_30_ID = 65;
const int GROUP_31_ID = 66;
const int GROUP_32_ID = 67;

const int LAYER_MENU_ID = 68;
const int LAYER_BEFORE_ID = 69;
const int LAYER_AFTER_ID = 70;
const int LAYER_DELETE_ID = 71;

const int HELP_MENU_ID = 72;
const int HELP_QUICK_REFERENCE_ID = 73;

// The i-th entry of the Open Recent submenu has the id RECENT_ID_START + i,
// i < NUM_RECENT. Menu item ids are 16-bit.
const uint16_t RECENT_ID_START = 4095;
const int NUM_RECENT = 10;
