#include "controls/listgrid/VirtualKeys.h"

#include <utility>

namespace listgrid {

namespace {

// Keys that give no character of their own.
const std::pair<int, int16_t> commandKeys[] = {
    {Qt::Key_Cancel, 3},        {Qt::Key_Backspace, 8},    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},       {Qt::Key_Clear, 12},       {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},        {Qt::Key_Shift, 16},       {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},          {Qt::Key_AltGr, 18},       {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},     {Qt::Key_Hangul, 21},      {Qt::Key_Kanji, 25},
    {Qt::Key_Hangul_Hanja, 25}, {Qt::Key_Escape, 27},      {Qt::Key_Henkan, 28},
    {Qt::Key_Muhenkan, 29},     {Qt::Key_Space, 32},       {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},     {Qt::Key_End, 35},         {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},         {Qt::Key_Up, 38},          {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},         {Qt::Key_Select, 41},      {Qt::Key_Printer, 42},
    {Qt::Key_Execute, 43},      {Qt::Key_Print, 44},       {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},       {Qt::Key_Help, 47},        {Qt::Key_Meta, 91},
    {Qt::Key_Super_L, 91},      {Qt::Key_Super_R, 92},     {Qt::Key_Menu, 93},
    {Qt::Key_Sleep, 95},        {Qt::Key_NumLock, 144},    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Back, 166},        {Qt::Key_Forward, 167},    {Qt::Key_Refresh, 168},
    {Qt::Key_Stop, 169},        {Qt::Key_Search, 170},     {Qt::Key_Favorites, 171},
    {Qt::Key_HomePage, 172},    {Qt::Key_VolumeMute, 173}, {Qt::Key_VolumeDown, 174},
    {Qt::Key_VolumeUp, 175},    {Qt::Key_MediaNext, 176},  {Qt::Key_MediaPrevious, 177},
    {Qt::Key_MediaStop, 178},   {Qt::Key_MediaPlay, 179},  {Qt::Key_MediaTogglePlayPause, 179},
    {Qt::Key_MediaPause, 179},  {Qt::Key_LaunchMail, 180}, {Qt::Key_LaunchMedia, 181},
    {Qt::Key_Launch0, 182},     {Qt::Key_Launch1, 183},    {Qt::Key_Play, 250},
    {Qt::Key_Zoom, 251},
};

// The keypad's keys with Num Lock on (with it off they are the command keys above).
const std::pair<int, int16_t> keypadKeys[] = {
    {Qt::Key_0, 96},      {Qt::Key_1, 97},       {Qt::Key_2, 98},         {Qt::Key_3, 99},
    {Qt::Key_4, 100},     {Qt::Key_5, 101},      {Qt::Key_6, 102},        {Qt::Key_7, 103},
    {Qt::Key_8, 104},     {Qt::Key_9, 105},      {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},
    {Qt::Key_Minus, 109}, {Qt::Key_Period, 110}, {Qt::Key_Comma, 110},    {Qt::Key_Slash, 111},
};

// The characters of the main keys on the standard (US) layout, shifted or not, by
// the key they are on.
const std::pair<int, int16_t> characterKeys[] = {
    {Qt::Key_ParenRight, 48},   {Qt::Key_Exclam, 49},        {Qt::Key_At, 50},
    {Qt::Key_NumberSign, 51},   {Qt::Key_Dollar, 52},        {Qt::Key_Percent, 53},
    {Qt::Key_AsciiCircum, 54},  {Qt::Key_Ampersand, 55},     {Qt::Key_Asterisk, 56},
    {Qt::Key_ParenLeft, 57},    {Qt::Key_Semicolon, 186},    {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},       {Qt::Key_Plus, 187},         {Qt::Key_Comma, 188},
    {Qt::Key_Less, 188},        {Qt::Key_Minus, 189},        {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},      {Qt::Key_Greater, 190},      {Qt::Key_Slash, 191},
    {Qt::Key_Question, 191},    {Qt::Key_QuoteLeft, 192},    {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219},    {Qt::Key_Backslash, 220},
    {Qt::Key_Bar, 220},         {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222},  {Qt::Key_QuoteDbl, 222},
};

// The main keys by where they are on the keyboard: Linux input codes (the native
// scan code less 8, on every Linux platform), for the standard layout.
const std::pair<uint32_t, int16_t> keyPositions[] = {
    {2, 49},  {3, 50},   {4, 51},   {5, 52},   {6, 53},   {7, 54},   {8, 55},   {9, 56},
    {10, 57}, {11, 48},  {12, 189}, {13, 187}, {16, 81},  {17, 87},  {18, 69},  {19, 82},
    {20, 84}, {21, 89},  {22, 85},  {23, 73},  {24, 79},  {25, 80},  {26, 219}, {27, 221},
    {30, 65}, {31, 83},  {32, 68},  {33, 70},  {34, 71},  {35, 72},  {36, 74},  {37, 75},
    {38, 76}, {39, 186}, {40, 222}, {41, 192}, {43, 220}, {44, 90},  {45, 88},  {46, 67},
    {47, 86}, {48, 66},  {49, 78},  {50, 77},  {51, 188}, {52, 190}, {53, 191}, {86, 226},
};

// The code of a character that came without a key of its own.
constexpr int16_t PacketKey = 231;

template <class Key, size_t N> int16_t lookUp(const std::pair<Key, int16_t> (&table)[N], Key key)
{
    for (const auto& [from, code] : table)
        if (from == key)
            return code;
    return 0;
}

} // namespace

int16_t virtualKeyCode(const QKeyEvent& event)
{
    const int key = event.key();
    if (key == 0 || key == Qt::Key_unknown)
        return 0;
    if (event.modifiers() & Qt::KeypadModifier)
        if (const int16_t code = lookUp(keypadKeys, key))
            return code;
    if (const int16_t code = lookUp(commandKeys, key))
        return code;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return int16_t(112 + (key - Qt::Key_F1));
    // A letter is its capital's code on any layout that has it.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return int16_t(key);
    // Any other character: by the key it is on, where the platform says which.
    const uint32_t scanCode = event.nativeScanCode();
    if (scanCode > 8)
        if (const int16_t code = lookUp(keyPositions, scanCode - 8))
            return code;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return int16_t(key);
    if (const int16_t code = lookUp(characterKeys, key))
        return code;
    return event.text().isEmpty() ? int16_t(0) : PacketKey;
}

} // namespace listgrid
