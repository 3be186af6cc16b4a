// Localisation: everything other folders include.
#pragma once
#include "l10n/catalog.hpp"
#include "l10n/display_texts.hpp"
#include "l10n/language.hpp"
#include "l10n/languages.hpp"
#include "l10n/localisation.hpp"
#include "l10n/lookup.hpp"
#include "l10n/system_language.hpp"
