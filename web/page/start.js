// The page's start: its controls bound, and the first run.
(function () {
  var line = view.line;
  var again = document.getElementById('again');
  var send = document.getElementById('send');

  again.addEventListener('click', function () {
    if (view.state() === 'ended') {
      lineDiscipline.startNext();
    }
  });

  // Send keeps the focus (and an on-screen keyboard) on the line: a tap or
  // a click never takes it, and Send reached by keyboard gives it back, so
  // that the next number typed reaches the line.
  send.addEventListener('mousedown', function (event) {
    event.preventDefault();
  });
  send.addEventListener('click', function () {
    lineDiscipline.enter();
    if (document.activeElement === send) {
      line.focus();
    }
  });

  document.getElementById('copy').addEventListener('click', function () {
    view.copyText(view.sheetText(view.transcript));
  });

  // Each earlier sheet's own Copy control, heard through the document: a
  // listener on the sheets would make a screen reader call every line of
  // them clickable.
  document.addEventListener('click', function (event) {
    var button = event.target.closest && event.target.closest('#earlier .end .copy');
    if (button) {
      view.copyText(view.sheetText(button.closest('.sheet')));
    }
  });

  document.getElementById('clear').addEventListener('click', function () {
    view.clearEarlier();
    (view.state() === 'ended' ? again : line).focus();
  });

  /* global modpowProgram */
  if (modpowProgram) {
    runs.start();
  }
})();
