// The page's side of the window: it hands each event to the window's C++
// (web/TMainForm.cpp), which decides from form/'s rules what it does, and
// keeps the browser's objects the window refers to by name or number.
var Tarnwick = {
  // RomFileName -> the file handle (or, without the File System Access API,
  // the File) it was chosen as.
  roms: new Map(),
  // The portrait strips as fetched last, by URL, for offline use.
  portraits: new Map(),
  // An open record file's number -> {file} or {writable}.
  open: new Map(),
  nextOpen: 1,
  // What the browser threw last, for the window to turn into its message.
  error: null,
  // While an action waits for the browser, the window takes no input.
  busy: false,
  // Set once the window has taken over the page's controls.
  listening: false,

  // A text in memory the window takes over and frees.
  cString: function(text) {
    var size = lengthBytesUTF8(text) + 1;
    var memory = _malloc(size);
    stringToUTF8(text, memory, size);
    return memory;
  },

  // Calls the window with a text. Not through ccall: while an action waits
  // for the browser, ccall would hand back a promise instead of the answer.
  withText: function(text, call) {
    var memory = Tarnwick.cString(text);
    try {
      return call(memory);
    } finally {
      _free(memory);
    }
  },

  // Keeps the failure for the window to read; 0, the failed calls' answer.
  fail: function(error) {
    Tarnwick.error = error;
    return 0;
  },

  // Which arrow of the field's pair is under the pointer: 1 up, 2 down, 0
  // neither (the pointer is captured, so the event's target does not say).
  arrowAt: function(box, event) {
    var under = document.elementFromPoint(event.clientX, event.clientY);
    if (!under || under.parentElement == null || under.parentElement.parentElement !== box)
      return 0;
    return under.dataset.arrow == "up" ? 1 : under.dataset.arrow == "down" ? 2 : 0;
  },

  listen: function() {
    var byId = function(id) { return document.getElementById(id); };
    var refuse = function(event) { event.preventDefault(); event.stopImmediatePropagation(); };
    var guarded = function(handler) {
      return function(event) {
        if (Tarnwick.busy)
          return refuse(event);
        handler(event);
      };
    };

    // A click beside the controls leaves the focus where it is, as in a window.
    byId("MainForm").addEventListener("mousedown", function(event) {
      if (!event.target.closest("input, select, button, .arrows"))
        event.preventDefault();
    });

    document.querySelectorAll("#MainForm button").forEach(function(button) {
      button.addEventListener("keydown", function(event) {
        if (event.key == "Enter" && !_WebButtonEnter(event.repeat ? 1 : 0))
          event.preventDefault();
      });
    });
    byId("LoadRomButton").addEventListener("click", guarded(function() { _WebLoadRomButtonClick(); }));
    byId("SaveCurrentButton").addEventListener("click", guarded(function() { _WebSaveCurrentButtonClick(); }));

    var list = byId("TeamSelect");
    list.addEventListener("change", guarded(function() { _WebTeamSelectPicked(); }));
    // The keys' codes as the window knows them (main.cpp's PageListKeys).
    var listKeys = {ArrowLeft: 1, ArrowUp: 2, ArrowRight: 3, ArrowDown: 4, Home: 5, End: 6};
    // Keys on the list are taken even while a team loads.
    list.addEventListener("keydown", function(event) {
      if (event.ctrlKey || event.altKey || event.metaKey)
        return;
      var handled = 0;
      if (event.key in listKeys)
        handled = _WebTeamSelectKey(listKeys[event.key]);
      else if (Array.from(event.key).length == 1)
        handled = Tarnwick.withText(event.key, _WebTeamSelectType);
      if (handled)
        event.preventDefault();
      if (handled == 2)
        _WebTeamSelectPicked();
    });

    for (var number = 1; number <= 20; ++number) (function(number) {
      var box = byId("StatsEdit" + number);
      var text = box.querySelector("input");
      var arrows = box.querySelector(".arrows");
      var clickInText = false;
      // The window lost the focus with the field's: it comes back as it went.
      var returning = false;
      text.addEventListener("keydown", guarded(function(event) {
        if (event.key == "ArrowUp" || event.key == "ArrowDown") {
          _WebFieldStep(number, event.key == "ArrowUp" ? 1 : -1);
          event.preventDefault();
        } else if (event.key == "Enter") {
          event.preventDefault();
        }
      }));
      text.addEventListener("beforeinput", guarded(function(event) {
        if (event.inputType == "insertLineBreak" || event.inputType == "insertParagraph")
          return event.preventDefault();
        if (event.inputType == "insertText" && event.data != null
            && !Tarnwick.withText(event.data, function(typed) { return _WebFieldAcceptsTyping(number, typed); }))
          event.preventDefault();
      }));
      // An input method's text cannot be refused while it is composed; once
      // committed, text the field refuses is taken out again.
      var beforeComposing = null;
      text.addEventListener("compositionstart", function() {
        beforeComposing = {value: text.value, start: text.selectionStart, end: text.selectionEnd};
      });
      text.addEventListener("compositionend", function(event) {
        if (beforeComposing && event.data
            && !Tarnwick.withText(event.data, function(committed) {
              return _WebFieldAcceptsCommit(number, committed);
            })) {
          text.value = beforeComposing.value;
          text.setSelectionRange(beforeComposing.start, beforeComposing.end);
          _WebFieldChanged(number);
        }
        beforeComposing = null;
      });
      text.addEventListener("input", function() { _WebFieldChanged(number); });
      text.addEventListener("pointerdown", function() { clickInText = true; });
      text.addEventListener("focus", function() {
        _WebFieldFocus(number, clickInText ? 1 : returning || Tarnwick.restoringFocus ? 2 : 0);
        clickInText = false;
        returning = false;
      });
      text.addEventListener("blur", function(event) {
        // To the error box or out of the browser's window: not left.
        var away = !document.hasFocus()
          || (event.relatedTarget && event.relatedTarget.closest("#ErrorBox") !== null);
        returning = away;
        _WebFieldLeave(number, away ? 1 : 0);
      });
      arrows.addEventListener("pointerdown", guarded(function(event) {
        if (event.button != 0)
          return;
        event.preventDefault();
        if (_WebArrowPress(number, Tarnwick.arrowAt(box, event)))
          arrows.setPointerCapture(event.pointerId);
      }));
      arrows.addEventListener("pointermove", function(event) { _WebArrowMove(number, Tarnwick.arrowAt(box, event)); });
      arrows.addEventListener("pointerup", function(event) {
        if (event.button == 0)
          _WebArrowRelease(number, Tarnwick.arrowAt(box, event));
      });
      arrows.addEventListener("lostpointercapture", function() { _WebArrowCancel(number); });
    })(number);

    // Tab and Shift+Tab go round the window rather than out to the browser.
    document.addEventListener("keydown", function(event) {
      if (event.key == "Tab" && !event.ctrlKey && !event.altKey && !event.metaKey
          && !byId("ErrorBox").open
          && _WebTabKey(event.shiftKey ? 1 : 0))
        event.preventDefault();
    }, true);

    var box = byId("ErrorBox");
    byId("ErrorBoxOK").addEventListener("click", function() { box.close(); });
    box.addEventListener("close", function() { _WebErrorBoxClosed(); });
    Tarnwick.listening = true;
  },
};

// The engine is fetched and compiled once the page's first frame is on the
// screen: compiled beside it, it held that frame up by some milliseconds.
// Without paint timing, or with the page out of sight, it starts at once;
// in any case within a second.
Module.instantiateWasm = function(imports, receiveInstance) {
  var started = false;
  var start = function() {
    if (started)
      return;
    started = true;
    var compile = function() {
      return fetch(wasmBinaryFile, {credentials: "same-origin"}).then(function(response) {
        if (!response.ok)
          throw new Error("failed to load " + wasmBinaryFile);
        return response.arrayBuffer();
      }).then(function(bytes) { return WebAssembly.instantiate(bytes, imports); });
    };
    // A host that sends the engine without its type cannot stream it.
    var streamed = typeof WebAssembly.instantiateStreaming == "function"
      ? WebAssembly.instantiateStreaming(fetch(wasmBinaryFile, {credentials: "same-origin"}), imports)
        .catch(compile)
      : compile();
    streamed.then(function(result) { receiveInstance(result.instance); }, abort);
  };
  try {
    if (document.visibilityState != "visible" || !PerformanceObserver.supportedEntryTypes.includes("paint"))
      throw new Error("no first paint to wait for");
    var observer = new PerformanceObserver(function(entries) {
      if (entries.getEntriesByName("first-contentful-paint").length) {
        observer.disconnect();
        start();
      }
    });
    observer.observe({type: "paint", buffered: true});
    // Hidden before its first paint, the page paints nothing; and a paint
    // that is not reported does not keep the window from working.
    document.addEventListener("visibilitychange", start, {once: true});
    setTimeout(start, 1000);
  } catch (error) {
    start();
  }
  return {};
};
