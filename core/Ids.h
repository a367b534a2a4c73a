#pragma once
// The ids of the main window's menu commands and of its child windows, shared by the
// frame and the list that sends some of them.

enum {
  ID_SAVE_LIST = 0,
  ID_ADD_FILES = 1,
  ID_ADD_FOLDER = 2,
  ID_CLEAR_LIST = 3,
  ID_REMOVE_OTHER_EXT = 4,
  ID_RUN = 5,
  ID_EXEC_SETTINGS = 6,
  ID_FILTER = 7,
  ID_COPY = 8,
  ID_JPEG2EPS = 9,
  ID_CONVERT_JPG_EPS2 = 10,
  ID_CONVERT_RLE_EPS2 = 11,
  ID_CONVERT_LZW_EPS2 = 12,
  ID_CONVERT_EPS_PNG = 13,
  ID_VERSION = 14,
  ID_LIST_CLEAR = 15,
  ID_FILE_LIST = 17,
  ID_STATUS_BAR = 18,
  ID_STOP = 19,
  ID_KEEP_FAILED = 20,
  ID_DRY_RUN = 21,
  ID_UNDO = 22,
  ID_CONTINUE = 23,
  ID_SHOW_OUTPUT = 24,
  ID_SORT_BY_NAME = 25,
  ID_REMOVE_DUPLICATES = 26,
  ID_OPEN_LIST = 27,
  ID_ADD_TREE = 28,
};
