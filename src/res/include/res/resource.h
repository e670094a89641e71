// Resource ids of the library: dialogs, controls, strings and pictures.
#pragma once

// Dialog templates
#define IDD_SETTINGS 1006
#define IDD_CONFIRM 1007
#define IDD_PANEL 1010
#define IDD_ABOUT 1036

// Group icon of the button
#define IDI_BUTTON 1009

// Pictures, resource type "PNG"
#define IDP_ICON_SHEET 1030
#define IDP_BACKGROUND 1031
#define IDP_CAPTION 1032
#define IDP_LOGO 1033
#define IDP_CANCEL 1035
#define IDP_ABOUT 1037
#define IDP_CONFIRM 1038
// The same pictures drawn at 150 % (the id plus 1000) and 200 % (plus 2000)
#define IDP_ICON_SHEET_150 2030
#define IDP_BACKGROUND_150 2031
#define IDP_CAPTION_150 2032
#define IDP_LOGO_150 2033
#define IDP_CANCEL_150 2035
#define IDP_ABOUT_150 2037
#define IDP_CONFIRM_150 2038
#define IDP_ICON_SHEET_200 3030
#define IDP_BACKGROUND_200 3031
#define IDP_CAPTION_200 3032
#define IDP_LOGO_200 3033
#define IDP_CANCEL_200 3035
#define IDP_ABOUT_200 3037
#define IDP_CONFIRM_200 3038

// Confirmation dialog controls
#define IDC_CONFIRM_PICTURE 1034
#define IDC_CONFIRM_TEXT 1008

// Settings dialog controls
#define IDC_ABOUT 3
#define IDC_ASK_CONFIRMATION 1005
#define IDC_TURN_OFF 1007
#define IDC_RESTART 1008
#define IDC_STAND_BY 1009
#define IDC_HIBERNATE 1010
#define IDC_LOG_OFF 1011
#define IDC_SWITCH_USER 1012
#define IDC_MORE_SKINS 1017
#define IDC_SKIN_LIST 1029
#define IDC_PREVIEW 1030
#define IDC_HOTKEY 1033

// About dialog controls
#define IDC_ABOUT_PICTURE 1031
#define IDC_ABOUT_VERSION 1032

// Strings: tooltips
#define IDS_TIP_TURN_OFF 1
#define IDS_TIP_RESTART 107
#define IDS_TIP_LOG_OFF 108
#define IDS_TIP_STAND_BY 109
#define IDS_TIP_HIBERNATE 110
#define IDS_TIP_SWITCH_USER 112
#define IDS_TIP_CANCEL 113
// Strings: questions
#define IDS_ASK_LOG_OFF 102
#define IDS_ASK_RESTART 103
#define IDS_ASK_TURN_OFF 104
#define IDS_ASK_STAND_BY 105
#define IDS_ASK_HIBERNATE 106
#define IDS_ASK_SWITCH_USER 114
// Strings: labels of the built-in skin
#define IDS_LABEL_SWITCH_USER 111
#define IDS_LABEL_TURN_OFF 32795
#define IDS_LABEL_RESTART 32796
#define IDS_LABEL_STAND_BY 32797
#define IDS_LABEL_HIBERNATE 32798
#define IDS_LABEL_LOG_OFF 32799
// Strings: an action the system refused, followed by the system's reason
#define IDS_FAIL_LOG_OFF 130
#define IDS_FAIL_TURN_OFF 131
#define IDS_FAIL_RESTART 132
#define IDS_FAIL_STAND_BY 133
#define IDS_FAIL_HIBERNATE 134
#define IDS_FAIL_SWITCH_USER 135
// Strings: after a settings check box whose action this machine cannot do
#define IDS_NOT_AVAILABLE 136
// Strings: the panel's letter key of each action, one capital letter A-Z; a
// language module changes them together with the labels.
#define IDS_KEY_LOG_OFF 115
#define IDS_KEY_TURN_OFF 116
#define IDS_KEY_RESTART 117
#define IDS_KEY_STAND_BY 118
#define IDS_KEY_HIBERNATE 119
#define IDS_KEY_SWITCH_USER 120
// Strings: the settings dialog
#define IDS_SKIN_DEFAULT 121
#define IDS_HOTKEY_NONE 122
// Strings: what screen readers say of the panel's buttons
#define IDS_LABEL_CANCEL 137
#define IDS_ACTION_PRESS 138
// Strings: the line of a tip that says what Shift does to its action
#define IDS_TIP_SHIFT_TURN_OFF 140
#define IDS_TIP_SHIFT_RESTART 141
// Strings: keyboard, screen readers and skins of one's own (150-169)
#define IDS_HOTKEY_NOT_BOUND 150
#define IDS_PANEL_NAME 151
#define IDS_ESCAPE_KEY_NAME 152
// Strings: what the administrator decided by policy
#define IDS_POLICY_REFUSED 170
#define IDS_POLICY_TURNED_OFF 171
#define IDS_POLICY_MANAGED 172
// The settings dialog's note of what the administrator decides, made at run time
#define IDC_POLICY_NOTE 1170

// Later: the menu of delays on a panel button, the time-of-day dialog and the
// countdown window
#define IDD_LATER_AT 4000
#define IDC_LATER_AT_TIME 4001
#define IDC_LATER_AT_HINT 4002
#define IDC_COUNTDOWN_HEAD 4010
#define IDC_COUNTDOWN_TIME 4011
#define IDC_COUNTDOWN_NOTICE 4012
#define IDC_COUNTDOWN_NOW 4013
#define IDC_COUNTDOWN_CANCEL 4014
#define IDC_COUNTDOWN_CHANGE 4015
#define IDM_LATER_NOW 4020
#define IDM_LATER_5_MINUTES 4021
#define IDM_LATER_15_MINUTES 4022
#define IDM_LATER_30_MINUTES 4023
#define IDM_LATER_1_HOUR 4024
#define IDM_LATER_2_HOURS 4025
#define IDM_LATER_AT_TIME 4026
#define IDS_LATER_NOW 180
#define IDS_LATER_5_MINUTES 181
#define IDS_LATER_15_MINUTES 182
#define IDS_LATER_30_MINUTES 183
#define IDS_LATER_1_HOUR 184
#define IDS_LATER_2_HOURS 185
#define IDS_LATER_AT_TIME 186
#define IDS_LATER_TIP 187
#define IDS_COUNTDOWN_CANCEL 188
#define IDS_COUNTDOWN_CHANGE 189
#define IDS_NOW_LOG_OFF 190
#define IDS_NOW_TURN_OFF 191
#define IDS_NOW_RESTART 192
#define IDS_NOW_STAND_BY 193
#define IDS_NOW_HIBERNATE 194
#define IDS_NOW_SWITCH_USER 195
#define IDS_COUNTDOWN_HEAD 196
#define IDS_COUNTDOWN_NAME_MINUTES 197
#define IDS_COUNTDOWN_NAME_MINUTE 198
#define IDS_COUNTDOWN_NAME_LAST 199
#define IDS_COUNTDOWN_LAST_MINUTE 200
#define IDS_COUNTDOWN_WOKE 201

// The texts of the settings dialog's action check boxes, which the dialog
// makes from the action table at run time (the template's words for them).
#define IDS_BOX_LOG_OFF 240
#define IDS_BOX_TURN_OFF 241
#define IDS_BOX_RESTART 242
#define IDS_BOX_STAND_BY 243
#define IDS_BOX_HIBERNATE 244
#define IDS_BOX_SWITCH_USER 245
