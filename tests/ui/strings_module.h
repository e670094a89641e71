// Ids shared by the test resource modules and the tests that load them.
#pragma once

#define IDS_MODULE_ONLY 901
// 600 characters: "0123456789" sixty times.
#define IDS_MODULE_LONG 900

#define IDD_PLUGIN_ONLY 2000
#define IDD_MODULE_ONLY 2001
#define IDD_IN_BOTH 2002
#define IDD_BAD_CLASS 2003
#define IDD_IN_NEITHER 2999

#define IDC_OTHER_BUTTON 1000
#define IDC_COLORED_STATIC 1001
