// Pictures from the services: only https addresses are loaded, lazily and
// without telling the host where the page is; anything else, and a picture
// that fails to load, shows the placeholder.
import { GuitarIcon } from "lucide-react";
import { useState, type ReactNode } from "react";
import { cn } from "../../ui/cn";

export const isHttpsAddress = (address: string | null | undefined): address is string => {
  if (!address) return false;
  try {
    return new URL(address).protocol === "https:";
  } catch {
    return false;
  }
};

interface CloudPictureProps {
  src: string | null | undefined;
  alt: string;
  className?: string;
  placeholder: ReactNode;
}

export function CloudPicture({ src, alt, className, placeholder }: CloudPictureProps) {
  // The address that failed, so a new address is tried again.
  const [failed, setFailed] = useState<string | null>(null);
  if (!isHttpsAddress(src) || failed === src) return <>{placeholder}</>;
  return (
    <img
      data-slot="cloud-picture"
      src={src}
      alt={alt}
      loading="lazy"
      referrerPolicy="no-referrer"
      className={cn("object-cover", className)}
      onError={() => setFailed(src)}
    />
  );
}

export const GuitarPlaceholder = ({ className }: { className?: string }) => (
  <span data-slot="picture-placeholder" className={cn("flex items-center justify-center bg-muted text-muted-foreground", className)} aria-hidden>
    <GuitarIcon className="size-10" />
  </span>
);
