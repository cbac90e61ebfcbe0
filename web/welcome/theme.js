// theme.js: the program's theme as the host gives it in a page's address
// ("theme=dark"). Anything else is the light look, the pages' own.
export const pageTheme = (search) => (new URLSearchParams(search).get('theme') === 'dark' ? 'dark' : 'light');
