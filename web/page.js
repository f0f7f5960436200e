// The page's side of the window: it hands each event to the window's C++
// (web/TMainForm.cpp), which decides from form/'s rules what it does, and
// keeps the browser's objects the window refers to by name or number.
var Tarnwick = {
  // RomFileName -> the file handle (or, without the File System Access API,
  // the File) it was chosen or dropped as.
  roms: new Map(),
  // The portrait strips as fetched last, by URL, for offline use.
  portraits: new Map(),
  // An open record file's number -> {file} or {writable}.
  open: new Map(),
  nextOpen: 1,
  // What the browser threw last, for the window to turn into its message.
  error: null,
  // While an action runs (and waits for the browser), input is not handled
  // but kept here, to be handled once it is over, in order, as the desktop
  // window's one thread takes its queued messages.
  busy: false,
  queue: [],
  // Keys and pointers whose press was kept: their release goes the same way.
  keptKeys: new Set(),
  keptPointers: new Set(),
  keptClick: false,
  // The element holding the pointer while kept input is handled.
  replayCapture: null,
  // A button Space went down on while kept input was handled.
  spaceOn: null,
  // The last picture drawn, for drawing again when the resolution changes.
  picture: null,
  // The resolution the window was fitted to last.
  watchedRatio: null,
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

  // The pointer goes on to `element` until it is released.
  capture: function(element, event) {
    if (event.isTrusted)
      element.setPointerCapture(event.pointerId);
    else
      Tarnwick.replayCapture = element;
  },

  // The team list: a combobox showing the selected team, over a list box of
  // the teams that drops down below it.
  teamItems: function() {
    return Array.from(document.querySelectorAll("#TeamSelect-list [role=option]"));
  },
  teamIndex: function() {
    return Tarnwick.teamItems().findIndex(function(item) { return item.getAttribute("aria-selected") == "true"; });
  },
  showTeam: function(index) {
    var items = Tarnwick.teamItems();
    items.forEach(function(item, i) { item.setAttribute("aria-selected", i == index ? "true" : "false"); });
    document.getElementById("TeamSelect-text").textContent = index >= 0 && index < items.length
      ? items[index].textContent : "";
    if (Tarnwick.teamListOpen() && index >= 0)
      document.getElementById("TeamSelect").setAttribute("aria-activedescendant", items[index].id);
  },
  teamListOpen: function() {
    return !document.getElementById("TeamSelect-list").hidden;
  },
  setTeamListOpen: function(open) {
    var list = document.getElementById("TeamSelect");
    var items = Tarnwick.teamItems();
    var index = Tarnwick.teamIndex();
    document.getElementById("TeamSelect-list").hidden = !open;
    list.setAttribute("aria-expanded", open ? "true" : "false");
    if (open && index >= 0)
      list.setAttribute("aria-activedescendant", items[index].id);
    else
      list.removeAttribute("aria-activedescendant");
  },
  setTeamListEnabled: function(enabled) {
    var list = document.getElementById("TeamSelect");
    if (!enabled)
      Tarnwick.setTeamListOpen(false);
    list.setAttribute("aria-disabled", enabled ? "false" : "true");
    list.tabIndex = enabled ? 0 : -1;
  },
  controlDisabled: function(element) {
    return element.disabled === true || element.getAttribute("aria-disabled") == "true";
  },

  // The window's scale: the font's text height at the screen's resolution
  // against its height at the window table's 96 dpi, as the Windows edition
  // scales by its font; one CSS pixel per device pixel when the font cannot
  // be measured. Times the reader's font size, through rem.
  textHeight: function(pixels) {
    var context = document.createElement("canvas").getContext("2d");
    context.font = pixels + "px " + getComputedStyle(document.body).fontFamily;
    var metrics = context.measureText("Hg");
    if (!(metrics.fontBoundingBoxAscent > 0) || !(metrics.fontBoundingBoxDescent >= 0))
      return 0;
    return Math.round(metrics.fontBoundingBoxAscent) + Math.round(metrics.fontBoundingBoxDescent);
  },
  // Called on every resize and on leaving the last resolution watched: the
  // scale depends on the resolution alone, so the same one is not fitted again.
  fitResolution: function() {
    var ratio = window.devicePixelRatio || 1;
    if (Tarnwick.watchedRatio === ratio)
      return;
    Tarnwick.watchedRatio = ratio;
    window.matchMedia("(resolution: " + ratio + "dppx)").addEventListener("change", Tarnwick.fitResolution,
      {once: true});
    var design = Tarnwick.textHeight(11);
    var here = Tarnwick.textHeight(Math.round(11 * ratio));
    var factor = design > 0 && here > 0 ? here / design / ratio : 1;
    document.documentElement.style.setProperty("--k", String(factor));
    if (Tarnwick.picture)
      Tarnwick.drawPicture(Tarnwick.picture.id, Tarnwick.picture.image);
  },

  // The picture at the canvas's top-left, one pixel of it to a device pixel.
  drawPicture: function(id, image) {
    var canvas = document.getElementById(id);
    Tarnwick.picture = {id: id, image: image};
    var box = canvas.getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    if (box.width > 0 && box.height > 0) {
      var width = Math.round(box.width * ratio);
      var height = Math.round(box.height * ratio);
      if (canvas.width != width)
        canvas.width = width;
      if (canvas.height != height)
        canvas.height = height;
    }
    var context = canvas.getContext("2d");
    context.clearRect(0, 0, canvas.width, canvas.height);
    if (image)
      context.putImageData(image, 0, 0);
  },

  // Input kept while an action runs.
  kept: ["keydown", "keyup", "pointerdown", "pointermove", "pointerup", "pointercancel", "click", "wheel"],
  // Input refused outright meanwhile: what follows from a kept press, or
  // what cannot be handled afterwards.
  refused: ["mousedown", "mouseup", "dblclick", "auxclick", "contextmenu", "keypress", "beforeinput", "paste",
    "cut", "dragstart"],

  // Whether a trusted event belongs to a press that was kept.
  followsKept: function(event) {
    switch (event.type) {
    case "keyup": return Tarnwick.keptKeys.has(event.code);
    case "pointermove": case "pointerup": case "pointercancel": return Tarnwick.keptPointers.has(event.pointerId);
    case "click": case "mousedown": case "mouseup": return Tarnwick.keptClick;
    default: return false;
    }
  },

  intercept: function(event) {
    if (!event.isTrusted)
      return;
    // A new press: a click still awaited from a kept one will not come.
    if (event.type == "pointerdown")
      Tarnwick.keptClick = false;
    var waiting = Tarnwick.waiting();
    var follows = Tarnwick.followsKept(event);
    // The error box takes its own input; the window behind it none.
    if (!follows && document.getElementById("ErrorBox").open)
      return;
    if (!waiting && !follows)
      return;
    if (event.type == "wheel" && !event.target.closest("#TeamSelect"))
      return;
    if (event.type == "pointermove" && !follows)
      return;
    event.preventDefault();
    event.stopImmediatePropagation();
    if (Tarnwick.kept.indexOf(event.type) < 0)
      return;
    var record = {type: event.type};
    ["key", "code", "location", "repeat", "shiftKey", "ctrlKey", "altKey", "metaKey", "button", "buttons",
      "clientX", "clientY", "screenX", "screenY", "pointerId", "pointerType", "isPrimary", "width", "height",
      "pressure", "deltaX", "deltaY", "deltaZ", "deltaMode", "detail"].forEach(function(name) {
      if (name in event)
        record[name] = event[name];
    });
    switch (event.type) {
    case "keydown": Tarnwick.keptKeys.add(event.code); break;
    case "keyup": Tarnwick.keptKeys.delete(event.code); break;
    case "pointerdown": Tarnwick.keptPointers.add(event.pointerId); break;
    case "pointerup": case "pointercancel":
      Tarnwick.keptPointers.delete(event.pointerId);
      Tarnwick.keptClick = event.type == "pointerup";
      break;
    case "click": Tarnwick.keptClick = false; break;
    }
    Tarnwick.queue.push(record);
    if (!Tarnwick.busy)
      Tarnwick.drain();
  },

  // Whether new input is to wait: an action runs, or input kept during one
  // is still to be handled.
  waiting: function() {
    return Tarnwick.busy || Tarnwick.queue.length > 0;
  },

  setBusy: function(busy) {
    Tarnwick.busy = busy;
    if (!busy)
      queueMicrotask(Tarnwick.drain);
  },

  // Handles the kept input in order until one of it starts an action.
  drain: function() {
    while (!Tarnwick.busy && Tarnwick.queue.length > 0)
      Tarnwick.replay(Tarnwick.queue.shift());
  },

  // Hands one kept input to the page's handlers, as it would have come, and
  // does what the browser would have done with it by default.
  replay: function(record) {
    if (record.type == "drop")
      return Tarnwick.handleDrop(record);
    var init = Object.assign({bubbles: true, cancelable: true, composed: true, view: window}, record);
    delete init.type;
    if (record.type == "keydown" || record.type == "keyup") {
      var focused = document.activeElement || document.body;
      if (focused.dispatchEvent(new KeyboardEvent(record.type, init)))
        Tarnwick.keyDefault(record, focused);
      return;
    }
    var under = document.elementFromPoint(record.clientX, record.clientY);
    var box = document.getElementById("ErrorBox");
    if (record.type == "wheel") {
      if (under && !box.open)
        under.dispatchEvent(new WheelEvent("wheel", init));
      return;
    }
    if (record.type == "pointerdown") {
      Tarnwick.replayCapture = null;
      if (!under || box.open)
        return;
      if (under.dispatchEvent(new PointerEvent("pointerdown", init)) && record.button == 0
          && under.dispatchEvent(new MouseEvent("mousedown", init)))
        Tarnwick.focusAt(under);
      return;
    }
    if (record.type == "click") {
      var clicked = under && under.closest("button, [role=option], [data-control]");
      if (clicked && !box.open && !Tarnwick.controlDisabled(clicked))
        under.dispatchEvent(new MouseEvent("click", init));
      return;
    }
    var capture = Tarnwick.replayCapture;
    var target = capture || under;
    if (record.type != "pointermove")
      Tarnwick.replayCapture = null;
    if (target)
      target.dispatchEvent(new PointerEvent(record.type, init));
    if (capture && record.type != "pointermove")
      capture.dispatchEvent(new PointerEvent("lostpointercapture", init));
  },

  // What a drop brings, taken while its event lasts: for each file item, a
  // promise of its kind (0 file, 1 folder, 2 other; main.cpp's codes), its
  // name and what to keep for it. In Chromium that is the file's handle, so
  // a dropped file is saved in place as a picked one is; elsewhere the File.
  dropRecord: function(transfer) {
    var files = Array.from(transfer ? transfer.items : []).filter(function(item) { return item.kind == "file"; });
    if (files.length == 0)
      return {type: "drop", items: [Promise.resolve({kind: 2, name: "", rom: null})]};
    return {type: "drop", items: files.map(function(item) {
      var file = item.getAsFile();
      var entry = typeof item.webkitGetAsEntry == "function" ? item.webkitGetAsEntry() : null;
      var kind = entry ? (entry.isDirectory ? 1 : entry.isFile ? 0 : 2) : file ? 0 : 2;
      var described = {kind: kind, name: file ? file.name : entry ? entry.name : "", rom: kind == 0 ? file : null};
      var handle = typeof item.getAsFileSystemHandle == "function" ? item.getAsFileSystemHandle() : null;
      return Promise.resolve(handle).then(function(handle) {
        if (!handle)
          return described;
        var kind = handle.kind == "file" ? 0 : handle.kind == "directory" ? 1 : 2;
        return {kind: kind, name: handle.name, rom: kind == 0 ? handle : null};
      }, function() { return described; });
    })};
  },

  // Loads the ROM image a drop brought, as if chosen in "Load Rom"; refuses
  // anything else, and any drop while the error box shows.
  handleDrop: function(record) {
    Tarnwick.busy = true;
    Promise.all(record.items).then(function(items) {
      Tarnwick.busy = false;
      if (document.getElementById("ErrorBox").open)
        return;
      var kinds = _malloc(4 * items.length);
      var names = _malloc(4 * items.length);
      items.forEach(function(item, i) {
        HEAP32[(kinds >> 2) + i] = item.kind;
        HEAPU32[(names >> 2) + i] = Tarnwick.cString(item.name);
      });
      var taken = _WebDropTaken(items.length, kinds, names);
      items.forEach(function(item, i) { _free(HEAPU32[(names >> 2) + i]); });
      _free(kinds);
      _free(names);
      if (taken) {
        Tarnwick.roms.set(items[0].name, items[0].rom);
        Tarnwick.withText(items[0].name, _WebRomFileDropped);
      }
    }).finally(function() {
      if (!Tarnwick.busy)
        Tarnwick.drain();
    });
  },

  // A press of the mouse focuses the control under it.
  focusAt: function(under) {
    var control = under.closest("#MainForm input, #MainForm button, #MainForm [role=combobox]");
    if (!control || Tarnwick.controlDisabled(control) || control === document.activeElement)
      return;
    control.focus();
  },

  tabOrder: function() {
    return Array.from(document.querySelectorAll("#MainForm input, #MainForm button, #MainForm [role=combobox]"))
      .filter(function(control) { return !Tarnwick.controlDisabled(control); });
  },

  keyDefault: function(record, focused) {
    var plain = !record.ctrlKey && !record.altKey && !record.metaKey;
    if (record.type == "keyup") {
      if (record.key == " " && Tarnwick.spaceOn === focused) {
        Tarnwick.spaceOn = null;
        focused.click();
      }
      return;
    }
    if (record.key == "Tab" && plain) {
      var order = Tarnwick.tabOrder();
      var at = order.indexOf(focused);
      // Round from one end to the other is the window's own Tab handler's.
      var next = at >= 0 ? order[at + (record.shiftKey ? -1 : 1)] : null;
      if (next)
        next.focus();
      return;
    }
    if (focused.matches("button")) {
      if (record.key == "Enter" && plain)
        focused.click();
      else if (record.key == " " && plain)
        Tarnwick.spaceOn = focused;
      return;
    }
    if (focused.matches("input[type=text]"))
      Tarnwick.editText(focused, record, plain);
  },

  // The text box's own keys, for a key handled afterwards.
  editText: function(input, record, plain) {
    var start = input.selectionStart;
    var end = input.selectionEnd;
    var length = input.value.length;
    var caret = function(at) { input.setSelectionRange(at, at); };
    var change = function(text, inputType, from, to) {
      var data = inputType == "insertText" ? text : null;
      if (!input.dispatchEvent(new InputEvent("beforeinput",
        {inputType: inputType, data: data, bubbles: true, cancelable: true})))
        return;
      input.setRangeText(text, from, to, "end");
      input.dispatchEvent(new InputEvent("input", {inputType: inputType, data: data, bubbles: true}));
    };
    if (plain && Array.from(record.key).length == 1)
      change(record.key, "insertText", start, end);
    else if (record.key == "Backspace" && plain && (start < end || start > 0))
      change("", "deleteContentBackward", start < end ? start : start - 1, end);
    else if (record.key == "Delete" && plain && (start < end || end < length))
      change("", "deleteContentForward", start, start < end ? end : end + 1);
    else if (record.key == "ArrowLeft" && plain)
      caret(start < end ? start : Math.max(start - 1, 0));
    else if (record.key == "ArrowRight" && plain)
      caret(start < end ? end : Math.min(end + 1, length));
    else if (record.key == "Home" && plain)
      caret(0);
    else if (record.key == "End" && plain)
      caret(length);
    else if (record.ctrlKey && !record.altKey && (record.key == "a" || record.key == "A"))
      input.select();
  },

  listen: function() {
    var byId = function(id) { return document.getElementById(id); };

    Tarnwick.kept.concat(Tarnwick.refused).forEach(function(type) {
      window.addEventListener(type, Tarnwick.intercept, {capture: true, passive: false});
    });

    // A click beside the controls, or on one that is disabled, leaves the
    // focus where it is, as in a window.
    byId("MainForm").addEventListener("mousedown", function(event) {
      var control = event.target.closest("input, button, .arrows, [role=combobox]");
      if (!control || Tarnwick.controlDisabled(control))
        event.preventDefault();
    });

    document.querySelectorAll("#MainForm button").forEach(function(button) {
      button.addEventListener("keydown", function(event) {
        if (event.key == "Enter" && !_WebButtonEnter(event.repeat ? 1 : 0))
          event.preventDefault();
      });
    });
    byId("LoadRomButton").addEventListener("click", function() { _WebLoadRomButtonClick(); });
    byId("SaveCurrentButton").addEventListener("click", function() { _WebSaveCurrentButtonClick(); });

    var list = byId("TeamSelect");
    var dropped = byId("TeamSelect-list");
    // The keys' codes as the window knows them (main.cpp's PageListKeys).
    var listKeys = {ArrowLeft: 1, ArrowUp: 2, ArrowRight: 3, ArrowDown: 4, Home: 5, End: 6};
    // The list's rules hold open and closed; Alt+Down, Alt+Up and F4 open and
    // close it, Enter and Escape close it.
    list.addEventListener("keydown", function(event) {
      if (event.ctrlKey || event.metaKey || Tarnwick.controlDisabled(list))
        return;
      var open = Tarnwick.teamListOpen();
      if (event.key == "F4" || (event.altKey && (event.key == "ArrowDown" || event.key == "ArrowUp"))) {
        event.preventDefault();
        Tarnwick.setTeamListOpen(!open);
        return;
      }
      if (event.altKey)
        return;
      if (open && (event.key == "Enter" || event.key == "Escape" || event.key == "Tab")) {
        if (event.key != "Tab")
          event.preventDefault();
        Tarnwick.setTeamListOpen(false);
        return;
      }
      var handled = 0;
      if (event.key in listKeys)
        handled = _WebTeamSelectKey(listKeys[event.key]);
      else if (Array.from(event.key).length == 1)
        handled = Tarnwick.withText(event.key, _WebTeamSelectType);
      if (handled || event.key == " ")
        event.preventDefault();
      if (handled == 2)
        _WebTeamSelectPicked();
    });
    list.addEventListener("mousedown", function(event) {
      if (event.button != 0 || Tarnwick.controlDisabled(list))
        return;
      event.preventDefault();
      list.focus();
      Tarnwick.setTeamListOpen(!Tarnwick.teamListOpen());
    });
    // The wheel over the focused list steps through the teams, a notch a team.
    list.addEventListener("wheel", function(event) {
      if (document.activeElement !== list || Tarnwick.controlDisabled(list) || event.deltaY == 0)
        return;
      event.preventDefault();
      var handled = _WebTeamSelectKey(event.deltaY > 0 ? listKeys.ArrowDown : listKeys.ArrowUp);
      if (handled == 2)
        _WebTeamSelectPicked();
    }, {passive: false});
    list.addEventListener("blur", function() { Tarnwick.setTeamListOpen(false); });
    dropped.addEventListener("mousedown", function(event) { event.preventDefault(); });
    // A team clicked in the open list is loaded, the selected one again too.
    dropped.addEventListener("click", function(event) {
      var item = event.target.closest("[role=option]");
      if (!item)
        return;
      Tarnwick.setTeamListOpen(false);
      _WebTeamSelectItemPicked(Tarnwick.teamItems().indexOf(item));
    });
    document.addEventListener("mousedown", function(event) {
      if (Tarnwick.teamListOpen() && !list.contains(event.target) && !dropped.contains(event.target))
        Tarnwick.setTeamListOpen(false);
    }, true);

    for (var number = 1; number <= 20; ++number) (function(number) {
      var box = byId("StatsEdit" + number);
      var text = box.querySelector("input");
      var arrows = box.querySelector(".arrows");
      var clickInText = false;
      // The window lost the focus with the field's: it comes back as it went.
      var returning = false;
      text.addEventListener("keydown", function(event) {
        if (event.key == "ArrowUp" || event.key == "ArrowDown") {
          _WebFieldStep(number, event.key == "ArrowUp" ? 1 : -1);
          event.preventDefault();
        } else if (event.key == "Enter") {
          event.preventDefault();
        }
      });
      text.addEventListener("beforeinput", function(event) {
        if (event.inputType == "insertLineBreak" || event.inputType == "insertParagraph")
          return event.preventDefault();
        if (event.inputType == "insertText" && event.data != null
            && !Tarnwick.withText(event.data, function(typed) { return _WebFieldAcceptsTyping(number, typed); }))
          event.preventDefault();
      });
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
      // The mouse's button, a pen or a finger on the screen alike.
      arrows.addEventListener("pointerdown", function(event) {
        if (event.button != 0)
          return;
        event.preventDefault();
        if (_WebArrowPress(number, Tarnwick.arrowAt(box, event)))
          Tarnwick.capture(arrows, event);
      });
      arrows.addEventListener("pointermove", function(event) { _WebArrowMove(number, Tarnwick.arrowAt(box, event)); });
      arrows.addEventListener("pointerup", function(event) {
        if (event.button == 0)
          _WebArrowRelease(number, Tarnwick.arrowAt(box, event));
      });
      arrows.addEventListener("lostpointercapture", function() { _WebArrowCancel(number); });
      // Taking clicks marks the arrows as taking taps, so that a finger's
      // touch goes to them rather than to the text box beside them.
      arrows.addEventListener("click", function(event) { event.preventDefault(); });
      // A finger held on an arrow repeats it rather than asking for a menu.
      arrows.addEventListener("contextmenu", function(event) { event.preventDefault(); });
    })(number);

    // Tab and Shift+Tab go round the window rather than out to the browser.
    document.addEventListener("keydown", function(event) {
      if (event.key == "Tab" && !event.ctrlKey && !event.altKey && !event.metaKey
          && !byId("ErrorBox").open
          && _WebTabKey(event.shiftKey ? 1 : 0))
        event.preventDefault();
    }, true);

    // The error box keeps the focus on its button until it is closed.
    var box = byId("ErrorBox");
    var ok = byId("ErrorBoxOK");
    ok.addEventListener("click", function() { box.close(); });
    box.addEventListener("keydown", function(event) {
      if (event.key == "Tab") {
        event.preventDefault();
        ok.focus();
      } else if (event.key == "Enter" && event.target !== ok) {
        event.preventDefault();
        box.close();
      }
    });
    document.addEventListener("mousedown", function(event) {
      if (box.open && event.target !== ok)
        event.preventDefault();
    }, true);
    box.addEventListener("focusout", function(event) {
      if (box.open && !(event.relatedTarget && box.contains(event.relatedTarget)))
        setTimeout(function() {
          if (box.open && document.activeElement !== ok)
            ok.focus();
        }, 0);
    });
    // A file dragged over the window may be dropped on it, unless the error
    // box shows; one dropped while an action runs waits its turn.
    window.addEventListener("dragover", function(event) {
      if (!event.dataTransfer || Array.from(event.dataTransfer.types).indexOf("Files") < 0)
        return;
      event.preventDefault();
      event.dataTransfer.dropEffect = box.open ? "none" : "copy";
    }, true);
    window.addEventListener("drop", function(event) {
      event.preventDefault();
      if (box.open)
        return;
      var record = Tarnwick.dropRecord(event.dataTransfer);
      if (Tarnwick.waiting())
        Tarnwick.queue.push(record);
      else
        Tarnwick.handleDrop(record);
    }, true);

    Tarnwick.fitResolution();
    window.addEventListener("resize", Tarnwick.fitResolution);
    Tarnwick.listening = true;
  },

  // Shows one failure in the error box and waits until it is closed; the
  // focus then goes back where it was.
  showErrorBox: function(caption, text) {
    var box = document.getElementById("ErrorBox");
    var before = document.activeElement;
    document.getElementById("ErrorBoxCaption").textContent = caption;
    document.getElementById("ErrorBoxText").textContent = text;
    return new Promise(function(resolve) {
      box.addEventListener("close", function() {
        if (before && before !== document.body && before.isConnected) {
          Tarnwick.restoringFocus = true;
          before.focus();
          Tarnwick.restoringFocus = false;
        }
        resolve();
      }, {once: true});
      box.showModal();
      document.getElementById("ErrorBoxOK").focus();
    });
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
