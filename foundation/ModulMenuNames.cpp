/*
 * Fills three constant maps at start-up. A const map has no operator[], so callers look codes up
 * with find or at; module code 4, for example, has no entry.
 */
#include "foundation/ModulMenuNames.h"

const std::map<TqorModul, qorString> cModulMenuNames = {
    {1, "Vuvur-Aruvi3V"}, {2, "Leitungsplanung"}, {3, "Kanalplanung"}, {20, "Kanalbestand"}, {21, "Leitungsbestand"},
};

const std::map<std::uint8_t, qorString> cViewNames = {
    {0, ""}, {1, "LS entwerfen"}, {2, "LS zeichnen"}, {3, "QS zeichnen"}, {4, "Schachtskizze"}, {5, "Knotenpunkt"},
};

const std::map<std::uint8_t, qorString> cViewCodes = {
    {0, ""}, {1, "LSE"}, {2, "LSZ"}, {3, "QS"}, {4, "SK"}, {5, "KnoPkt"},
};
