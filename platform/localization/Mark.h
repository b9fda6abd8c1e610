#pragma once
// N_("text") marks a text for the catalogues (xgettext reads the mark, see scripts/l10n) without
// translating it: for constants that a label draws later, which translates what it draws.
consteval const char* N_(const char* text) { return text; }
