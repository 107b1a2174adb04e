namespace pc {}
