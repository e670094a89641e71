// Where skins live: one folder per skin, each with its description file, in
// "skins\" beside the plug-in (installed with it, for every user) and in the
// user's own "%APPDATA%\Sombrel\skins\" (which needs no administrator). A
// skin is stored by its relative path, "Folder\sombrelskin.ini", the same for
// both; a folder beside the plug-in wins over the user's of the same name.
//
// Every stored or listed path goes through ResolveSkinPath and
// RelativeSkinPath, so a rule about what a relative path may name holds in
// one place; JoinPath is the one way a path is put together.
#pragma once
#include <windows.h>

namespace sombrel {

// The description file's name within a skin's folder.
inline constexpr char kSkinDescriptionFile[] = "sombrelskin.ini";

// folder + name into path (folder may be path itself). A path that would not
// fit is refused (false, and an empty path), never cut: a cut path may name
// another file that exists.
bool JoinPath(char (&path)[MAX_PATH], const char* folder, const char* name);
// Cuts path after its last separator, keeping the folder and its trailing
// separator ("" when it has none). Double-byte characters are stepped over
// whole: the second byte of one may be a backslash.
void KeepFolder(char* path);

// "<plug-in folder>\skins\", the folder that holds one folder per skin; false,
// and an empty folder, when that does not fit a path.
bool SkinsFolder(char (&folder)[MAX_PATH]);
// "%APPDATA%\Sombrel\skins\", made first when create is set (and it is
// missing); false, and an empty folder, when there is no such folder to name.
bool UserSkinsFolder(char (&folder)[MAX_PATH], bool create);

// Whether name, from outside the plug-in (the stored skin path, a picture
// named in a description file), names something inside the folder it is
// joined to: not empty, and no drive, root, UNC or device prefix, no
// stream after a colon, and no ".." element (nor one the system would read
// as "..", such as "..." or ".. "). A name that fails this is no skin or
// picture at all: it is treated as a missing file.
bool IsNameWithinFolder(const char* name);

// The full path of a stored relative skin path: under the plug-in's skins
// folder when the skin's description file is there, else under the user's.
// False (full empty) when the path cannot be made, or leaves the skins
// folders (IsNameWithinFolder).
bool ResolveSkinPath(const char* relative, char (&full)[MAX_PATH]);
// The stored form of a description file's full path: the part after the
// skins folder it lies in (either); "" when it lies in neither. Points into
// fullPath.
const char* RelativeSkinPath(const char* fullPath);

}  // namespace sombrel
