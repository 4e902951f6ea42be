// How a US keyboard types the keys the tests use, as the DevTools protocol's key events: the
// main keys with their text (after Shift where they need it), the keypad's operators as a key-down
// without text, as Chromium sends them.

const SHIFT_MODIFIER = 8;
const KEYPAD_LOCATION = 3;
const LEFT_LOCATION = 1;

const KEYS = {
  '+': { key: '+', code: 'Equal', keyCode: 187, text: '+', shift: true },
  '*': { key: '*', code: 'Digit8', keyCode: 56, text: '*', shift: true },
  '-': { key: '-', code: 'Minus', keyCode: 189, text: '-' },
  '/': { key: '/', code: 'Slash', keyCode: 191, text: '/' },
  ' ': { key: ' ', code: 'Space', keyCode: 32, text: ' ' },
  NumpadAdd: { key: '+', code: 'NumpadAdd', keyCode: 107, location: KEYPAD_LOCATION },
  NumpadSubtract: { key: '-', code: 'NumpadSubtract', keyCode: 109, location: KEYPAD_LOCATION },
  NumpadMultiply: { key: '*', code: 'NumpadMultiply', keyCode: 106, location: KEYPAD_LOCATION },
  NumpadDivide: { key: '/', code: 'NumpadDivide', keyCode: 111, location: KEYPAD_LOCATION },
  Escape: { key: 'Escape', code: 'Escape', keyCode: 27 },
  a: { key: 'a', code: 'KeyA', keyCode: 65, text: 'a' },
  Z: { key: 'Z', code: 'KeyZ', keyCode: 90, text: 'Z', shift: true },
  0: { key: '0', code: 'Digit0', keyCode: 48, text: '0' },
  9: { key: '9', code: 'Digit9', keyCode: 57, text: '9' },
  '.': { key: '.', code: 'Period', keyCode: 190, text: '.' },
  Enter: { key: 'Enter', code: 'Enter', keyCode: 13, text: '\r' },
  Tab: { key: 'Tab', code: 'Tab', keyCode: 9 },
  Backspace: { key: 'Backspace', code: 'Backspace', keyCode: 8 },
  ArrowLeft: { key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37 },
  Shift: { key: 'Shift', code: 'ShiftLeft', keyCode: 16, location: LEFT_LOCATION },
  Control: { key: 'Control', code: 'ControlLeft', keyCode: 17, location: LEFT_LOCATION },
};

export const KEY_NAMES = Object.keys(KEYS);

function keyEvent(type, definition, modifiers) {
  const { key, code, keyCode, text, location } = definition;
  return {
    type,
    modifiers,
    key,
    code,
    windowsVirtualKeyCode: keyCode,
    nativeVirtualKeyCode: keyCode,
    location: location ?? 0,
    ...(type === 'keyDown' ? { text, unmodifiedText: text } : {}),
  };
}

// The Input.dispatchKeyEvent parameters, in order, that type `name` once.
export function keyEvents(name) {
  const definition = KEYS[name];
  if (!definition) throw new Error(`no key "${name}"`);
  const modifiers = definition.shift ? SHIFT_MODIFIER : 0;
  const events = [
    keyEvent(definition.text ? 'keyDown' : 'rawKeyDown', definition, modifiers),
    keyEvent('keyUp', definition, modifiers),
  ];
  if (!definition.shift) return events;
  return [
    keyEvent('rawKeyDown', KEYS.Shift, SHIFT_MODIFIER),
    ...events,
    keyEvent('keyUp', KEYS.Shift, 0),
  ];
}
