// The static page's script in the latency benchmark: the reads, writes and
// paints of the editor's page, in plain DOM calls. "Load Rom" takes the file
// the picker gives; a team picked in the list puts its 20 bytes into the
// fields and its strip into the picture; "Save Current" writes the 20 bytes
// back. Tarnwick.busy is true while one of these runs, as on the editor's page.
"use strict";
var Tarnwick = {busy: false, listening: false};
(function() {
  var offsets = [0x3DB7, 0x3DCB, 0x3DDF, 0x3DF3, 0x3E07];
  var byId = function(id) { return document.getElementById(id); };
  // The team list is the page's own combobox: the team shown is the item
  // marked selected; Up and Down move it and load the team.
  var list = byId("TeamSelect");
  var items = Array.from(document.querySelectorAll("#TeamSelect-list [role=option]"));
  var index = items.findIndex(function(item) { return item.getAttribute("aria-selected") == "true"; });
  var fields = Array.from({length: 20}, function(_, i) { return byId("StatsEdit" + (i + 1) + "-text"); });
  var picture = byId("TeamAvatarsImage").getContext("2d");
  var rom = null;
  var run = function(action) {
    return async function() {
      Tarnwick.busy = true;
      try {
        await action();
      } finally {
        Tarnwick.busy = false;
      }
    };
  };
  var load = async function() {
    var offset = offsets[index];
    var file = await rom.getFile();
    var bytes = new Uint8Array(await file.slice(offset, offset + 20).arrayBuffer());
    fields.forEach(function(field, i) { field.value = String(bytes[i]); field.disabled = false; });
    var response = await fetch("img/" + items[index].textContent.toLowerCase() + ".bmp");
    var strip = await createImageBitmap(await response.blob());
    picture.clearRect(0, 0, picture.canvas.width, picture.canvas.height);
    picture.drawImage(strip, 0, 0);
    strip.close();
  };
  byId("LoadRomButton").addEventListener("click", run(async function() {
    rom = (await window.showOpenFilePicker())[0];
    list.setAttribute("aria-disabled", "false");
    list.tabIndex = 0;
    byId("SaveCurrentButton").disabled = false;
    await load();
  }));
  var switchTeam = run(load);
  list.addEventListener("keydown", function(event) {
    var step = event.key == "ArrowDown" ? 1 : event.key == "ArrowUp" ? -1 : 0;
    var next = Math.min(Math.max(index + step, 0), items.length - 1);
    if (step == 0 || next == index)
      return;
    event.preventDefault();
    index = next;
    items.forEach(function(item, i) { item.setAttribute("aria-selected", i == index ? "true" : "false"); });
    byId("TeamSelect-text").textContent = items[index].textContent;
    switchTeam();
  });
  byId("SaveCurrentButton").addEventListener("click", run(async function() {
    var record = Uint8Array.from(fields, function(field) { return Number(field.value); });
    var writable = await rom.createWritable({keepExistingData: true});
    await writable.seek(offsets[index]);
    await writable.write(record);
    await writable.close();
  }));
  Tarnwick.listening = true;
})();
