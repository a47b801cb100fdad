// SPDX-License-Identifier: MIT
// The functions the program calls in the page; each hands over to the page's script
// (Module.page, set up by page.js).
mergeInto(LibraryManager.library, {
  indemnity_begin_row: function (row) {
    Module.page.beginRow(row);
  },
  indemnity_add_run: function (attribute, glyphs) {
    Module.page.addRun(attribute, UTF8ToString(glyphs));
  },
  indemnity_end_row: function () {
    Module.page.endRow();
  },
  indemnity_show_cursor: function (row, column, visible) {
    Module.page.showCursor(row, column, visible !== 0);
  },
  indemnity_bell: function () {
    Module.page.bell();
  },
  indemnity_report_page: function (index, text, length) {
    Module.page.reportPage(index, UTF8ToString(text, length));
  },
  indemnity_report_finished: function (complete) {
    Module.page.reportFinished(complete !== 0);
  },
  // The program sleeps here (Asyncify) until a key or a break comes; the page goes on.
  indemnity_wait_key: function (key, capacity) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.waitKey(function (typed) {
        if (typed === null) {
          wakeUp(-1);
          return;
        }
        stringToUTF8(typed.key, key, capacity);
        wakeUp(typed.modifiers);
      });
    });
  },
  indemnity_discard_keys: function () {
    Module.page.discardKeys();
  },
  indemnity_take_break: function () {
    return Module.page.takeBreak() ? 1 : 0;
  },
});
