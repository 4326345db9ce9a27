// Copy: a sheet's text put on the clipboard, and a note that says whether
// it went.
const note = /** @type {HTMLElement} */ (document.getElementById('note'));

// Through the copy command where the browser allows it (it needs no
// permission, from file:// too), else the clipboard API.
/** @param {string} text */
function copyText(text) {
  let copied = false;
  /** @param {ClipboardEvent} event */
  function onCopy(event) {
    event.clipboardData?.setData('text/plain', text);
    event.preventDefault();
    copied = true;
  }
  document.addEventListener('copy', onCopy);
  try {
    document.execCommand('copy');
  } catch (ignored) {
    copied = false;
  } finally {
    document.removeEventListener('copy', onCopy);
  }
  const done = copied ? Promise.resolve()
    : navigator.clipboard ? navigator.clipboard.writeText(text) : Promise.reject(new Error('no clipboard'));
  done.then(function () {
    note.textContent = 'Sheet copied.';
  }, function () {
    note.textContent = 'This browser did not allow the copy: select the sheet and copy it instead.';
  });
}

export {copyText};
