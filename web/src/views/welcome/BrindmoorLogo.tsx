/** The application's logo: a pale lightning bolt with lavender edges and two soft lavender glows. */
export function BrindmoorLogo() {
  return (
    <svg viewBox="0 0 48 72" height={72} aria-hidden className="overflow-visible drop-shadow-[0_2px_3px_rgba(0,0,0,0.25)]">
      <defs>
        <filter id="logo-glow-wide" x="-100%" y="-100%" width="300%" height="300%">
          <feGaussianBlur stdDeviation="14" />
        </filter>
        <filter id="logo-glow-near" x="-100%" y="-100%" width="300%" height="300%">
          <feGaussianBlur stdDeviation="7" />
        </filter>
      </defs>
      <path d="M28 2 6 40h15l-5 30 26-40H27l7-28Z" fill="#a78bfa" opacity="0.15" filter="url(#logo-glow-wide)" />
      <path d="M28 2 6 40h15l-5 30 26-40H27l7-28Z" fill="#a78bfa" opacity="0.35" filter="url(#logo-glow-near)" />
      <path d="M28 2 6 40h15l-5 30 26-40H27l7-28Z" fill="#e7e5ee" stroke="#a78bfa" strokeWidth="2" strokeLinejoin="round" />
    </svg>
  );
}
