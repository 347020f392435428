#pragma once

// Basilon, the base library: notification centres, errors, localized strings, duration
// formatting, property lists and user defaults. Each part lives in its own folder under
// platform/ and is included from here.
