// The engine's time zone names, as the C library's tzname and strftime's %Z
// give them: Emscripten's own runtime takes the long name a browser writes
// after a date ("Mountain Daylight Time"), where the desktop's C library
// writes "MDT". The table of points of interest names its clock by this
// name, and a drop time typed as "2026-08-14 13:20 MDT" is read only when the
// name matches; so the short name that Intl gives for the browser's zone is
// used where it is one (letters only: "MDT", "PST", "UTC"; British English
// names the zones of Europe so: "CEST", "BST"), and otherwise the offset as
// the desktop names a zone without a name ("UTC+02:00"): the long name
// ("Central European Summer Time") would fill every cell of the table.
mergeInto(LibraryManager.library, {
  tzset_impl: function (timezone, daylight, tzname) {
    var currentYear = new Date().getFullYear();
    var winter = new Date(currentYear, 0, 1);
    var summer = new Date(currentYear, 6, 1);
    var winterOffset = winter.getTimezoneOffset();
    var summerOffset = summer.getTimezoneOffset();
    var stdTimezoneOffset = Math.max(winterOffset, summerOffset);
    {{{ makeSetValue('timezone', '0', 'stdTimezoneOffset * 60', 'i32') }}};
    {{{ makeSetValue('daylight', '0', 'Number(winterOffset != summerOffset)', 'i32') }}};

    function extractZone(date) {
      var locales = ["en-US", "en-GB"];
      for (var l = 0; l < locales.length; ++l) {
        try {
          var parts = new Intl.DateTimeFormat(locales[l], { timeZoneName: "short" }).formatToParts(date);
          for (var i = 0; i < parts.length; ++i)
            if (parts[i].type === "timeZoneName" && /^[A-Za-z]+$/.test(parts[i].value)) return parts[i].value;
        } catch (e) {
          // No Intl: the offset below.
        }
      }
      var east = -date.getTimezoneOffset();
      var minutes = Math.abs(east);
      var two = function (n) { return (n < 10 ? "0" : "") + n; };
      return "UTC" + (east < 0 ? "-" : "+") + two(Math.floor(minutes / 60)) + ":" + two(minutes % 60);
    }
    var winterNamePtr = allocateUTF8(extractZone(winter));
    var summerNamePtr = allocateUTF8(extractZone(summer));
    if (summerOffset < winterOffset) {
      // Northern hemisphere: standard time in winter.
      {{{ makeSetValue('tzname', '0', 'winterNamePtr', POINTER_TYPE) }}};
      {{{ makeSetValue('tzname', Runtime.POINTER_SIZE, 'summerNamePtr', POINTER_TYPE) }}};
    } else {
      {{{ makeSetValue('tzname', '0', 'summerNamePtr', POINTER_TYPE) }}};
      {{{ makeSetValue('tzname', Runtime.POINTER_SIZE, 'winterNamePtr', POINTER_TYPE) }}};
    }
  },
});
