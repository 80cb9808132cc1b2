// The identifiers of the program's resources, shared by md5_test.rc and the
// window.
#pragma once

#define MD5_ICON_MAIN 1
