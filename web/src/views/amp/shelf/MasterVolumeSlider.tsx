/** The amp's master volume, 0 to 1 in steps of 0.01. */
export function MasterVolumeSlider({ level, onChange }: { level: number; onChange: (level: number) => void }) {
  return (
    <input
      type="range"
      min={0}
      max={1}
      step={0.01}
      value={level}
      aria-label="Master volume"
      className="w-24 accent-primary"
      onChange={(event) => onChange(Number(event.target.value))}
    />
  );
}
