// String-table entries of the counted-string test executable.
#pragma once

#define IDS_CS_300 9700
#define IDS_CS_1000 9701
#define IDS_CS_253 9702
#define IDS_CS_254 9703
#define IDS_CS_EMPTY 9704
#define IDS_CS_SHORT 9705
#define IDS_CS_MISSING_IN_BLOCK 9710
#define IDS_CS_MISSING 9799
